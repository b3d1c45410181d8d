#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/HeadlessDevice.h"
#include "engine/render/Painter.h"
#include "engine/render/Screen.h"

using namespace Engine;

namespace {

std::vector<uint8_t> Checker() {
  // 4 x 2: top row red, green, blue, white; bottom row transparent black.
  return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255,
          0,   0, 0, 0,   0, 0,   0, 0,   0, 0, 0,   0,   0,   0,   0,   0};
}

TEST(Sprite, DecodesPngAndRawPixelsAndCutsSubRectangles) {
  auto raw = Sprite::FromPixels(4, 2, Checker(), "checker");
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->PixelAt(1, 0), Color::RGBA8(0, 255, 0));
  EXPECT_EQ(raw->PixelAt(0, 1).a, 0.0f);

  // Round trip through a PNG file.
  auto path = std::filesystem::temp_directory_path() / ("sprite-test-" + std::to_string(::getpid()) + ".png");
  ASSERT_EQ(IMG_SavePNG(raw->Pixels()->Surface(), path.string().c_str()), 0);
  auto bytes = ReadFileBytes(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(bytes);
  auto png = Sprite::FromPng(*bytes, "checker.png");
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->Width(), 4);
  EXPECT_EQ(png->PixelAt(2, 0), Color::RGBA8(0, 0, 255));

  auto sub = Sprite::Sub(png, {2, 0, 10, 1});
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->Rect(), (PixelRect{2, 0, 2, 1})) << "clamped to the picture";
  EXPECT_EQ(sub->PixelAt(0, 0), Color::RGBA8(0, 0, 255));
  EXPECT_EQ(sub->Pixels(), png->Pixels()) << "sub-sprites share the pixels";
  EXPECT_EQ(Sprite::Sub(png, {4, 0, 2, 2}), nullptr);
}

// PNG bytes of a surface (saved through SDL_image, as the content tools' pictures are plain PNG).
std::vector<uint8_t> PngOf(SDL_Surface* s) {
  auto path = std::filesystem::temp_directory_path() / ("sprite-layout-" + std::to_string(::getpid()) + ".png");
  EXPECT_EQ(IMG_SavePNG(s, path.string().c_str()), 0);
  auto bytes = ReadFileBytes(path);
  std::filesystem::remove(path);
  return bytes ? *bytes : std::vector<uint8_t>();
}

TEST(Sprite, EveryPngLayoutDecodesToTheTargetFormatAsSdlConvertsIt) {
  struct Case {
    const char* name;
    uint32_t format;
    bool opaque;
  };
  const Case cases[] = {
      {"RGB", SDL_PIXELFORMAT_RGB24, true},
      {"RGBA", SDL_PIXELFORMAT_RGBA32, false},
      {"palette", SDL_PIXELFORMAT_INDEX8, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int w = 37, h = 11;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(c.format), c.format);
    ASSERT_NE(src, nullptr);
    if (src->format->palette) {
      SDL_Color colours[256];
      for (int i = 0; i < 256; ++i) colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 77, 255};
      SDL_SetPaletteColors(src->format->palette, colours, 0, 256);
    }
    for (int y = 0; y < h; ++y) {
      uint8_t* row = static_cast<uint8_t*>(src->pixels) + y * src->pitch;
      for (int x = 0; x < w * src->format->BytesPerPixel; ++x) row[x] = static_cast<uint8_t>(x * 31 + y * 17);
    }
    std::vector<uint8_t> png = PngOf(src);
    SDL_FreeSurface(src);
    auto sprite = Sprite::FromPng(png, c.name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Pixels()->Opaque(), c.opaque);
    // What SDL's own converter makes of the same bytes.
    SDL_Surface* decoded = IMG_LoadTyped_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1, "PNG");
    ASSERT_NE(decoded, nullptr);
    SDL_Surface* reference = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    ASSERT_NE(reference, nullptr);
    SDL_Surface* mine = sprite->Pixels()->Surface();
    ASSERT_EQ(mine->format->format, static_cast<uint32_t>(SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < h; ++y) {
      EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(mine->pixels) + y * mine->pitch,
                            static_cast<uint8_t*>(reference->pixels) + y * reference->pitch, w * 4),
                0)
          << "row " << y;
    }
    SDL_FreeSurface(reference);
  }
}

TEST(Sprite, BadInputGivesNullAndOneErrorLine) {
  LogCapture log;
  const uint8_t junk[] = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
  EXPECT_EQ(Sprite::FromPng(junk, "junk.png"), nullptr);
  EXPECT_EQ(Sprite::FromPng({}, "empty.png"), nullptr);
  // A valid signature and header claiming 100000 x 100000 pixels: refused before decoding.
  const uint8_t huge[] = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1a, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                          'R',  0,   1,   0x86, 0xa0, 0,    1,    0x86, 0xa0, 8, 6, 0,  0,   0};
  EXPECT_EQ(Sprite::FromPng(huge, "huge.png"), nullptr);
  EXPECT_TRUE(log.Contains("out of range", LogLevel::Error));
  EXPECT_EQ(Sprite::FromPixels(4, 4, Checker(), "short"), nullptr);
  EXPECT_EQ(Sprite::FromPixels(0, 4, Checker(), "zero"), nullptr);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 5);
  EXPECT_TRUE(log.Contains("junk.png", LogLevel::Error));
}

TEST(Sprite, TexturesBelongToTheirDeviceAndOutliveNeitherIt) {
  auto sprite = Sprite::Solid(8, 8, Color::RGBA8(10, 20, 30));
  {
    HeadlessDevice device(64, 64);
    ASSERT_TRUE(device.Ok());
    SDL_Texture* t = sprite->Pixels()->TextureFor(device);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(sprite->Pixels()->TextureFor(device), t) << "uploaded once";
  }
  // The device is gone: a new one uploads afresh, and dropping the sprite later is safe.
  HeadlessDevice second(64, 64);
  Painter painter(second);
  painter.BeginFrame();
  painter.DrawSprite(*sprite, Affine{}, Rect{0, 0, Screen::DesignWidth, Screen::DesignHeight}, Color::White());
  SDL_Surface* s = second.ReadPixels();
  ASSERT_NE(s, nullptr);
  // The middle of the 64 x 64 output lies inside the letterboxed view.
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + 32 * s->pitch + 32 * 4;
  EXPECT_EQ(p[0], 10);
  EXPECT_EQ(p[2], 30);
  const uint8_t* bar = static_cast<const uint8_t*>(s->pixels) + 32 * s->pitch;
  EXPECT_EQ(bar[0] + bar[1] + bar[2], 0) << "the bars stay black";
  SDL_FreeSurface(s);
  sprite.reset();
  second.CollectGarbage();
  Screen::Reset();
}

TEST(Screen, LetterboxesThePortraitDesignIntoAnyOutput) {
  struct Case {
    PixelSize output;
    Rect view;
  };
  const Case cases[] = {
      {{1080, 2340}, {0, 0, 1080, 2340}},  {{540, 1170}, {0, 0, 540, 1170}},
      {{1920, 1080}, {711, 0, 498, 1080}},  // landscape: bars left and right
      {{1080, 1920}, {97, 0, 886, 1920}},   // wider than the design: bars at the sides
      {{1080, 2400}, {0, 30, 1080, 2340}},  // taller: bars top and bottom
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.output.w) + "x" + std::to_string(c.output.h));
    EXPECT_EQ(Screen::Letterbox(c.output), c.view);
  }
  Screen::SetOutput({540, 1170}, {270, 585});  // a high-DPI window: 2 pixels per point
  EXPECT_EQ(Screen::PointToDesign({135, 0}), (Vec2{540, 2340}));
  EXPECT_EQ(Screen::PixelToDesign({0, 1170}), (Vec2{0, 0}));
  EXPECT_EQ(Screen::DesignToPixel({1080, 2340}), (Vec2{540, 0}));
  EXPECT_EQ(Screen::Width(), 540);
  Screen::Reset();
}

}  // namespace
