/*
 * Checks that repacking a PNG changes how its rows are filtered but not the picture. Each case
 * draws a synthetic surface, encodes it with SDL_image and repacks it; the result is then decoded
 * by the engine and by SDL_image and compared with the original. The row filters are read from the
 * inflated image data, because decoded pixels can't show them.
 */
#include "PngRepack.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>

#include "engine/core/Paths.h"
#include "engine/render/Sprite.h"

using Veltrane::Tools::PngRepack::ForFastDecode;

namespace {

// `s` written as PNG by SDL_image.
std::vector<uint8_t> PngOf(SDL_Surface* s) {
  // The file is removed after reading, so one name per process is enough for calls that follow
  // each other.
  const auto path = std::filesystem::temp_directory_path() / ("pngrepack-" + std::to_string(::getpid()) + ".png");
  EXPECT_EQ(IMG_SavePNG(s, path.string().c_str()), 0);
  auto bytes = Engine::ReadFileBytes(path);
  std::filesystem::remove(path);
  return bytes ? *bytes : std::vector<uint8_t>{};
}

// A picture with gradients, edges and noise, in `format`.
SDL_Surface* Picture(int w, int h, uint32_t format) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
  // Only indexed formats have a palette; without colours set here, the index bytes would not give
  // a varied picture.
  if (s && s->format->palette) {
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 9, 255};
    SDL_SetPaletteColors(s->format->palette, colours, 0, 256);
  }
  for (int y = 0; s && y < h; ++y) {
    uint8_t* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < w * s->format->BytesPerPixel; ++x) {
      // x counts bytes, not pixels. At w = 67 an RGB row has 201 bytes and the jump of 90 starts
      // at byte 68; an indexed row ends before it. The remainder adds repeatable noise of 0 to 4,
      // and the cast wraps the sum at 256.
      row[x] = static_cast<uint8_t>(x / 3 + y * 2 + (x * 7919 + y * 104729) % 5 + (x > w ? 90 : 0));
    }
  }
  return s;
}

// The filter byte of every row of a PNG with one image data chunk.
std::vector<int> Filters(const std::vector<uint8_t>& png, int w, int h, int bpp) {
  // The chunks start after the 8-byte signature. Each has 4 bytes of big-endian length, 4 of type,
  // the data and 4 of checksum, hence the step of 12 + len.
  size_t p = 8;
  std::vector<uint8_t> idat;
  while (p + 12 <= png.size()) {
    const uint32_t len = uint32_t{png[p]} << 24 | uint32_t{png[p + 1]} << 16 | uint32_t{png[p + 2]} << 8 | png[p + 3];
    if (std::memcmp(&png[p + 4], "IDAT", 4) == 0) idat.insert(idat.end(), &png[p + 8], &png[p + 8] + len);
    p += 12 + len;
  }
  // Inflated rows are one filter byte followed by w * bpp pixel bytes. For 67 x 41 RGB that is 41
  // rows of 202 bytes, 8282 in all; data that inflates to more makes uncompress fail.
  std::vector<uint8_t> raw(static_cast<size_t>(h) * (w * bpp + 1));
  uLongf size = static_cast<uLongf>(raw.size());
  EXPECT_EQ(uncompress(raw.data(), &size, idat.data(), static_cast<uLong>(idat.size())), Z_OK);
  std::vector<int> filters;
  for (int y = 0; y < h; ++y) filters.push_back(raw[static_cast<size_t>(y) * (w * bpp + 1)]);
  return filters;
}

// The engine's decoded pixels as one block of pitch * height bytes, or empty when the PNG does not
// decode.
std::vector<uint8_t> Pixels(const std::vector<uint8_t>& png) {
  auto sprite = Engine::Sprite::FromPng(png);
  if (!sprite) return {};
  SDL_Surface* s = sprite->Pixels()->Surface();
  const auto* b = static_cast<const uint8_t*>(s->pixels);
  return {b, b + static_cast<size_t>(s->pitch) * s->h};
}

}  // namespace

// RGB and RGBA pictures come out as the same pixels, whoever decodes them, with rows filtered only
// by none, sub or up; other layouts and bad bytes are kept as they are.
TEST(PngRepack, WritesTheSamePixelsWithFiltersThatUndoFast) {
  struct Case {
    const char* name;
    uint32_t format;
    int bpp;  // 0: kept as it is
  };
  const Case cases[] = {
      {"RGB", SDL_PIXELFORMAT_RGB24, 3},
      {"RGBA", SDL_PIXELFORMAT_RGBA32, 4},
      {"palette", SDL_PIXELFORMAT_INDEX8, 0},
  };
  const int w = 67, h = 41;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Surface* s = Picture(w, h, c.format);
    ASSERT_NE(s, nullptr);
    const std::vector<uint8_t> png = PngOf(s);
    SDL_FreeSurface(s);
    ASSERT_FALSE(png.empty());
    std::optional<std::vector<uint8_t>> repacked = ForFastDecode(png);
    // No result means there is nothing to replace the original bytes with, so the pixel checks
    // don't apply.
    if (c.bpp == 0) {
      EXPECT_FALSE(repacked);
      continue;
    }
    ASSERT_TRUE(repacked);
    EXPECT_EQ(Pixels(*repacked), Pixels(png));
    // SDL_image reads the same pixels from it too.
    SDL_Surface* general =
        IMG_LoadTyped_RW(SDL_RWFromConstMem(repacked->data(), static_cast<int>(repacked->size())), 1, "PNG");
    ASSERT_NE(general, nullptr);
    // Whole buffers are compared, so this surface needs the channel order and pitch of the one
    // behind Pixels.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(general, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(general);
    const auto* b = static_cast<const uint8_t*>(argb->pixels);
    EXPECT_EQ(std::vector<uint8_t>(b, b + static_cast<size_t>(argb->pitch) * argb->h), Pixels(png));
    SDL_FreeSurface(argb);
    // PNG numbers its filters 0 none, 1 sub, 2 up, 3 average and 4 Paeth, so this bound rules out
    // the last two.
    for (int f : Filters(*repacked, w, h, c.bpp)) EXPECT_LE(f, 2);
  }
  EXPECT_FALSE(ForFastDecode(std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(ForFastDecode({}));
}
