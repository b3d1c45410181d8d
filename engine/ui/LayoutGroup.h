#pragma once
// Arranges the active children of its node in a row (Horizontal) or a column (Vertical), in child
// order, each at its own size, with padding and spacing; ChildAlignment places the whole run inside
// the padded rectangle. The UI system arranges every layout group once a frame, before drawing and
// before pointer hits are tested; children moved by hand are put back in their place then.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectLayout.h"

namespace Engine {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  Axis GetAxis() const { return axis_; }
  void SetAxis(Axis a) { axis_ = a; }
  float Spacing() const { return spacing_; }
  void SetSpacing(float s) { spacing_ = s; }
  const Padding& GetPadding() const { return padding_; }
  void SetPadding(const Padding& p) { padding_ = p; }
  TextAnchor ChildAlignment() const { return alignment_; }
  void SetChildAlignment(TextAnchor a) { alignment_ = a; }

  // Places the children now.
  void Arrange();
  // The size the children take along the axis and across it, padding included.
  Vec2 ContentSize() const;

  // Enabled layout groups (the UI system arranges them every frame).
  static const std::vector<LayoutGroup*>& AllEnabled();
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

 private:
  Axis axis_ = Axis::Horizontal;
  float spacing_ = 0;
  Padding padding_;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool listed_ = false;
};

}  // namespace Engine
