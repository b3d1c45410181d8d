#include "engine/render/FontLibrary.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/HeadlessDevice.h"
#include "engine/render/TextCache.h"

using namespace Engine;

namespace {

// The face is opened once, whatever sizes and outlines are asked for, and what a label measures and
// renders to does not depend on what was asked for before it.
TEST(FontLibrary, OneOpenServesEverySizeAndOutlineAlike) {
  FontLibrary fonts;
  if (!fonts.Available()) GTEST_SKIP() << "no Chinese font installed";
  HeadlessDevice device(64, 64);
  TextCache cache(device, fonts);
  TextStyle big;
  big.pixelSize = 80;
  big.outline = 4;
  TextStyle small;
  small.pixelSize = 24;
  auto render = [&](const TextStyle& s) {
    SDL_Surface* surface = cache.RenderSurface("金币不足，Veltrane", s);
    EXPECT_NE(surface, nullptr);
    std::vector<uint8_t> bytes;
    if (!surface) return bytes;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
      bytes.insert(bytes.end(), row, row + surface->w * 4);
    }
    SDL_FreeSurface(surface);
    return bytes;
  };
  const std::vector<uint8_t> bigFirst = render(big);
  const PixelSize bigSize = cache.Measure("金币不足，Veltrane", big);
  const std::vector<uint8_t> smallFirst = render(small);
  EXPECT_EQ(fonts.Advance(24, U'金') * 80, fonts.Advance(80, U'金') * 24) << "a CJK glyph is one em wide";
  EXPECT_EQ(render(big), bigFirst) << "after another size";
  EXPECT_EQ(cache.Measure("金币不足，Veltrane", big), bigSize);
  EXPECT_EQ(render(small), smallFirst) << "after an outlined size";
  EXPECT_EQ(fonts.FileOpens(), 1);
}

}  // namespace
