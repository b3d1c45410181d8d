#pragma once
// Base of the interactive widgets (button, slider): the interactable switch and the colour tint of
// the target graphic for the normal, highlighted (pointer over), pressed and disabled states. A
// selectable is interactable when its own switch is on and every canvas group above it allows it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

struct ColorBlock {
  Color normal = Color::White();
  Color highlighted{0.96f, 0.96f, 0.96f, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Own switch, the canvas groups above, and the component being active and enabled.
  bool IsInteractable() const;

  // The graphic the state tint goes to; by default the first graphic on the same node.
  Graphic* TargetGraphic() const;
  void SetTargetGraphic(Graphic* g) { target_ = g; }
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& c) {
    colors_ = c;
    ApplyTint();
  }
  State CurrentState() const;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  void ApplyTint();
  bool IsPressed() const { return pressCount_ > 0; }

 private:
  bool interactable_ = true;
  Ref<Graphic> target_;
  ColorBlock colors_;
  int pressCount_ = 0;  // pointers holding this selectable down
  int hoverCount_ = 0;  // pointers over it
  State shown_ = State::Normal;
  bool tinted_ = false;
};

}  // namespace Engine
