#pragma once
// Screen fit for screens wider than the 1080 x 2340 portrait design: once, when its object is
// created, the component scales its own rectangle by height / width of the screen (the whole
// output, letterbox bars included). On the design's shape or a narrower one nothing changes.
// Placed by templates (the sign-in panel's background), not by code.
#include <optional>

#include "engine/core/Component.h"

namespace Veltrane {

class ScreenAdapt : public Engine::Component {
 public:
  // 1080 / 2340 as a 32-bit float.
  static constexpr float DesignRatio = 0.46153846f;

  // The scale for a screen of width x height pixels, or none when it is not wider than the design
  // (or has no size).
  static std::optional<float> FitScale(int width, int height);

  void Awake() override;
};

}  // namespace Veltrane
