// Sprite decoding of outside bytes (bundle entries): bad bytes give no sprite and one error line.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (Engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  auto sprite = Engine::Sprite::FromPng(std::span<const uint8_t>(data, size), "fuzz.png");
  if (sprite) {
    // Touch the corners and a cut of the decoded picture.
    (void)sprite->PixelAt(0, 0);
    (void)sprite->PixelAt(sprite->Width() - 1, sprite->Height() - 1);
    auto sub = Engine::Sprite::Sub(sprite, {1, 1, sprite->Width(), sprite->Height()});
    if (sub) (void)sub->PixelAt(sub->Width() - 1, 0);
  }
  return 0;
}
