/*
 * Checks how pictures are decoded, cut, uploaded and placed on the output. Decoding is judged
 * against SDL_image followed by SDL's own conversion to ARGB8888, first with files SDL_image saves
 * and then with PNGs assembled here byte by byte, which reach filters, chunk orders and damage
 * that a saving library would not produce on request. Refused input must give null and one error
 * line. The last tests draw through a headless device and check the letterbox arithmetic; Screen
 * keeps its output size between tests, so those that change it reset it at the end.
 */
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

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
  // The picture goes through a real file, whose name carries the process id so that test processes
  // running side by side do not overwrite each other's.
  ASSERT_EQ(IMG_SavePNG(raw->Pixels()->Surface(), path.string().c_str()), 0);
  auto bytes = ReadFileBytes(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(bytes);
  auto png = Sprite::FromPng(*bytes, "checker.png");
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->Width(), 4);
  EXPECT_EQ(png->PixelAt(2, 0), Color::RGBA8(0, 0, 255));

  // Ten pixels are asked for from x = 2 in a picture 4 wide, so only 2 remain.
  auto sub = Sprite::Sub(png, {2, 0, 10, 1});
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->Rect(), (PixelRect{2, 0, 2, 1})) << "clamped to the picture";
  // A sub-sprite's coordinates start at its own corner: its (0, 0) is the picture's (2, 0), the
  // blue pixel.
  EXPECT_EQ(sub->PixelAt(0, 0), Color::RGBA8(0, 0, 255));
  EXPECT_EQ(sub->Pixels(), png->Pixels()) << "sub-sprites share the pixels";
  // x = 4 is the first column past the right edge, so clamping leaves no pixels and there is no
  // sprite to return.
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
    // Neither side is a multiple of 4 or 8, so a converter that works on groups of pixels also has
    // leftovers to get right: 37 is four groups of 8 and 5 more.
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
      // The pattern is written by bytes, not pixels. In the palette case each byte is an index
      // into colours that all have alpha 255; in the RGBA case it also varies alpha, which is why
      // only that case expects a picture that is not opaque.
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
      // Rows are compared one at a time and only over their w * 4 bytes of pixels, since the two
      // surfaces may have different pitches and padding.
      EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(mine->pixels) + y * mine->pitch,
                            static_cast<uint8_t*>(reference->pixels) + y * reference->pitch, w * 4),
                0)
          << "row " << y;
    }
    SDL_FreeSurface(reference);
  }
}

// A PNG written here, row by row with the filter `filterOf(y)`, so that every filter is used.
struct PngSpec {
  int width = 61, height = 23;
  int channels = 4;                 // 3: RGB, 4: RGBA
  std::vector<std::string> before;  // chunk types (empty bodies) written before the image data
  bool badImageCrc = false;
  int idatParts = 1;  // the image data split over this many chunks
  int levels = 256;   // the values a channel takes (few: the predictors often tie)
};

// Appends one chunk: the body's length, the type, the body, and a checksum that covers type and
// body but not the length. Both numbers go highest byte first. A bad checksum differs from the
// right one in its lowest bit only, so everything else in the chunk stays valid.
void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body, bool badCrc = false) {
  const uint32_t len = static_cast<uint32_t>(body.size());
  for (int i = 3; i >= 0; --i) png.push_back(static_cast<uint8_t>(len >> (8 * i)));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  png.insert(png.end(), typed.begin(), typed.end());
  uint32_t crc = static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))) ^ (badCrc ? 1u : 0u);
  for (int i = 3; i >= 0; --i) png.push_back(static_cast<uint8_t>(crc >> (8 * i)));
}

// Makes the unfiltered picture first, then filters each row against the original bytes of its
// neighbours, compresses all rows as one stream, and wraps that in chunks. The stream is cut only
// after compression, so a cut may fall anywhere, even inside a row.
std::vector<uint8_t> MakePng(const PngSpec& spec) {
  const int bpp = spec.channels, n = spec.width * bpp;
  std::vector<uint8_t> image(static_cast<size_t>(spec.height) * n);
  if (spec.levels == 256) {
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>((i * 2654435761u) >> 13 ^ i / n * 9);
  } else {
    uint32_t s = 2463534242u;  // xorshift: neighbours independent enough for every kind of tie
    for (uint8_t& v : image) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      v = static_cast<uint8_t>(s % static_cast<uint32_t>(spec.levels));
    }
  }
  if (bpp == 4) {
    // Starts at the first alpha byte and steps two pixels, so every second pixel is opaque and the
    // ones between keep their generated alpha.
    for (size_t i = 3; i < image.size(); i += 8) image[i] = 255;  // some pixels opaque, some not
  }
  std::vector<uint8_t> raw;
  for (int y = 0; y < spec.height; ++y) {
    const uint8_t* row = &image[static_cast<size_t>(y) * n];
    const uint8_t* up = y > 0 ? row - n : nullptr;
    // Rows take the five filters in turn, so a picture needs at least 5 rows to use them all; the
    // one-pixel case uses filter 0 alone.
    const int filter = y % 5;
    raw.push_back(static_cast<uint8_t>(filter));
    for (int i = 0; i < n; ++i) {
      // The neighbours are the same channel one pixel to the left, above, and above left; those
      // outside the picture count as 0.
      int a = i >= bpp ? row[i - bpp] : 0, b = up ? up[i] : 0, c = (up && i >= bpp) ? up[i - bpp] : 0;
      int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      // The order of the comparisons settles ties and must match the decoder's. With a = 0, b = 3,
      // c = 2, p is 1 and the distances are 1, 2 and 1: a and c tie, and a wins. Choosing c would
      // give 2 instead of 0 and spoil the bytes predicted from this one.
      int predictor[5] = {0, a, b, (a + b) / 2, (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c)};
      // The difference wraps modulo 256: a byte of 3 with a predictor of 5 is stored as 254, and
      // adding 5 back gives 3 again.
      raw.push_back(static_cast<uint8_t>(row[i] - predictor[filter]));
    }
  }
  std::vector<uint8_t> packed(compressBound(static_cast<uLong>(raw.size())));
  uLongf packedSize = static_cast<uLongf>(packed.size());
  EXPECT_EQ(compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
  packed.resize(packedSize);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header(13, 0);
  for (int i = 0; i < 4; ++i) {
    // Width fills bytes 0 to 3 and height 4 to 7, highest byte first: a width of 513 puts 2 in
    // header[2] and 1 in header[3].
    header[3 - i] = static_cast<uint8_t>(spec.width >> (8 * i));
    header[7 - i] = static_cast<uint8_t>(spec.height >> (8 * i));
  }
  header[8] = 8;
  header[9] = spec.channels == 4 ? 6 : 2;
  PutChunk(png, "IHDR", header);
  for (const std::string& type : spec.before) {
    std::vector<uint8_t> body;
    if (type == "tRNS") body = {0, 7, 0, 7, 0, 7};
    if (type == "bKGD") body = {0, 1, 0, 2, 0, 3};
    PutChunk(png, type.c_str(), body);
  }
  // Adding 1 keeps the size above zero and the number of chunks within idatParts: 10 bytes in 4
  // parts give pieces of 3, 3, 3 and 1.
  const size_t part = packed.size() / spec.idatParts + 1;
  for (size_t at = 0; at < packed.size(); at += part) {
    std::vector<uint8_t> piece(packed.begin() + at, packed.begin() + std::min(packed.size(), at + part));
    PutChunk(png, "IDAT", piece, spec.badImageCrc);
  }
  PutChunk(png, "IEND", {});
  return png;
}

// What SDL_image and SDL's converter make of the bytes (null when SDL_image refuses them).
SDL_Surface* Reference(const std::vector<uint8_t>& png) {
  SDL_Surface* decoded = IMG_LoadTyped_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1, "PNG");
  if (!decoded) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  return argb;
}

TEST(Sprite, PngsDecodeToTheSamePixelsAsSdlImageDoesAndAreRefusedWhenItRefuses) {
  struct Case {
    const char* name;
    PngSpec spec;
  };
  const Case cases[] = {
      {"RGBA, every filter", {}},
      {"RGB, every filter", {.channels = 3}},
      {"RGBA, every filter, predictors that tie", {.height = 60, .levels = 4}},
      {"RGB, every filter, predictors that tie", {.height = 60, .channels = 3, .levels = 4}},
      {"image data in several chunks, an ancillary chunk first", {.before = {"bKGD"}, .idatParts = 4}},
      {"one pixel", {.width = 1, .height = 1, .channels = 3}},
      // RGB rows inflate into the tail of the picture: rows of every shape must come out whole.
      {"RGB, one pixel wide", {.width = 1, .height = 40, .channels = 3}},
      {"RGB, two pixels wide and tall", {.width = 2, .height = 97, .channels = 3}},
      {"RGB, wide and short", {.width = 513, .height = 3, .channels = 3}},
      {"a transparent colour", {.channels = 3, .before = {"tRNS"}}},
      {"a bad checksum", {.badImageCrc = true}},
      {"an unknown critical chunk", {.before = {"ABCD"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> png = MakePng(c.spec);
    SDL_Surface* reference = Reference(png);
    // A fresh capture for each case, so the count below covers this picture's errors alone.
    LogCapture log;
    auto sprite = Sprite::FromPng(png, c.name);
    // Accepting a picture SDL_image refuses fails just as refusing one it accepts does.
    ASSERT_EQ(sprite != nullptr, reference != nullptr);
    if (!reference) {
      EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
      continue;
    }
    SDL_Surface* mine = sprite->Pixels()->Surface();
    ASSERT_EQ(mine->w, reference->w);
    ASSERT_EQ(mine->h, reference->h);
    bool opaque = true;
    for (int y = 0; y < mine->h; ++y) {
      const auto* a = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(mine->pixels) + y * mine->pitch);
      const auto* b =
          reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(reference->pixels) + y * reference->pitch);
      EXPECT_EQ(std::memcmp(a, b, mine->w * 4), 0) << "row " << y;
      // The expected flag comes from the reference's pixels, whose top byte is alpha: a single
      // value below 0xff makes the whole picture not opaque.
      for (int x = 0; x < mine->w; ++x) opaque = opaque && (b[x] >> 24) == 0xff;
    }
    EXPECT_EQ(sprite->Pixels()->Opaque(), opaque);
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
  // Each side is stored as 0, 1, 0x86, 0xa0, which is 65536 + 134 * 256 + 160 = 100000.
  EXPECT_EQ(Sprite::FromPng(huge, "huge.png"), nullptr);
  EXPECT_TRUE(log.Contains("out of range", LogLevel::Error));
  // Checker holds 4 x 2 x 4 = 32 bytes, while 4 x 4 pixels need 64.
  EXPECT_EQ(Sprite::FromPixels(4, 4, Checker(), "short"), nullptr);
  EXPECT_EQ(Sprite::FromPixels(0, 4, Checker(), "zero"), nullptr);
  // One line for each of the five refused inputs: junk, empty, huge, short and zero.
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
  // The rectangle covers the whole design, so each output pixel it leaves black lies outside the
  // view. At 64 pixels high the view is about 29 wide and centred, roughly columns 17 to 46:
  // column 32 is inside and column 0 is in a bar.
  painter.DrawSprite(*sprite, Affine{}, Rect{0, 0, Screen::DesignWidth, Screen::DesignHeight}, Color::White());
  painter.EndFrame();  // a frame's draws reach the output at its end
  SDL_Surface* s = second.ReadPixels();
  ASSERT_NE(s, nullptr);
  // The middle of the 64 x 64 output lies inside the letterboxed view.
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + 32 * s->pitch + 32 * 4;
  EXPECT_EQ(p[0], 10);
  EXPECT_EQ(p[2], 30);
  const uint8_t* bar = static_cast<const uint8_t*>(s->pixels) + 32 * s->pitch;
  EXPECT_EQ(bar[0] + bar[1] + bar[2], 0) << "the bars stay black";
  SDL_FreeSurface(s);
  // By now the sprite has been uploaded to a device that no longer exists and to one that does;
  // dropping it has to cope with both.
  sprite.reset();
  second.CollectGarbage();
  Screen::Reset();
}

// The design keeps its shape and is centred, with whole pixels in the result. For 1920 x 1080 the
// height limits it: 1080 * 1080 / 2340 is 498.46, so the view is 498 wide and starts at (1920 -
// 498) / 2 = 711.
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
  // Point 135 is pixel 270, and at half a pixel per design unit that is 540. Design y grows
  // upwards, so the window's top edge, y = 0, maps to 2340.
  EXPECT_EQ(Screen::PointToDesign({135, 0}), (Vec2{540, 2340}));
  EXPECT_EQ(Screen::PixelToDesign({0, 1170}), (Vec2{0, 0}));
  EXPECT_EQ(Screen::DesignToPixel({1080, 2340}), (Vec2{540, 0}));
  EXPECT_EQ(Screen::Width(), 540);
  Screen::Reset();
}

}  // namespace
