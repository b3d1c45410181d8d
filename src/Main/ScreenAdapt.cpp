/*
 * Shrinks or enlarges its node once, in Awake, when the screen is wider than the design.
 */
#include "Main/ScreenAdapt.h"

#include "engine/core/Node.h"
#include "engine/render/Screen.h"

namespace Veltrane {

std::optional<float> ScreenAdapt::FitScale(int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  float w = static_cast<float>(width);
  float h = static_cast<float>(height);
  if (w / h <= DesignRatio) return std::nullopt;
  // The two 1080 factors cancel out, leaving height over width: 1080 x 1920 gives about 1.78.
  return h / ((w / 1080.0f) * 1080.0f);
}

void ScreenAdapt::Awake() {
  Engine::PixelSize screen = Engine::Screen::OutputSize();
  std::optional<float> s = FitScale(screen.w, screen.h);
  if (!s) return;
  if (Engine::Node* node = GetNode()) node->SetLocalScale({*s, *s, 1});
}

}  // namespace Veltrane
