#pragma once
// Pictures for drawing tests whose every pixel differs from its neighbours, so that scaling and
// turning show.
#include <memory>
#include <vector>

#include "engine/render/Sprite.h"

namespace TestPictures {

// Opaque.
inline std::shared_ptr<Engine::Sprite> OpaquePattern(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 7 + y * 3);
      p[1] = static_cast<uint8_t>(x * 13 ^ y * 5);
      p[2] = static_cast<uint8_t>(255 - y * 11);
      p[3] = 255;
    }
  }
  return Engine::Sprite::FromPixels(w, h, px, "pattern");
}

// Soft alpha inside, clear at the edges (as a figure part has it).
inline std::shared_ptr<Engine::Sprite> FigurePart(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 9 + y * 5);
      p[1] = static_cast<uint8_t>(x * 3 ^ y * 7);
      p[2] = static_cast<uint8_t>(200 - y * 3);
      const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      p[3] = edge ? 0 : static_cast<uint8_t>(128 + (x * 11 + y * 13) % 128);
    }
  }
  return Engine::Sprite::FromPixels(w, h, px, "part");
}

}  // namespace TestPictures
