#pragma once
// The canvas scaler of a root canvas. The window letterboxes the 1080 x 2340 portrait design space
// onto whatever screen it has, so a canvas's units are always design units; this component records
// the reference resolution a canvas was laid out for (templates carry it) and reports the factor
// from design units to screen pixels.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class CanvasScaler : public Component {
 public:
  Vec2 ReferenceResolution() const { return reference_; }
  void SetReferenceResolution(Vec2 r) { reference_ = r; }
  // Screen pixels per canvas unit.
  float ScaleFactor() const;

 private:
  Vec2 reference_{1080, 2340};
};

}  // namespace Engine
