// Labels drawn from kept glyph images give the very bytes the font library's own rendering of each
// piece gives: Chinese, digits, Latin with kerned pairs and ligatures, combining marks, characters
// the face lacks, outlines, colours with and without alpha, colour runs, wrapped and aligned lines.
#include "engine/render/GlyphComposer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/render/FontLibrary.h"
#include "engine/render/HeadlessDevice.h"
#include "engine/render/TextCache.h"

using namespace Engine;

namespace {

struct Rendered {
  int w = 0, h = 0, lines = 0, padding = 0;
  std::vector<uint8_t> bytes;
  bool operator==(const Rendered&) const = default;
};

// Copies only w * 4 bytes of each row, because the pitch may be larger and the filler at the end
// of a row could make equal images differ. The surface belongs to the caller and is freed here. A
// null surface gives a result with no bytes, which the test below rejects.
Rendered Render(TextCache& cache, const std::string& text, const TextStyle& style) {
  Rendered r;
  SDL_Surface* s = cache.RenderSurface(text, style, &r.lines, &r.padding);
  if (!s) return r;
  r.w = s->w;
  r.h = s->h;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    r.bytes.insert(r.bytes.end(), row, row + s->w * 4);
  }
  SDL_FreeSurface(s);
  return r;
}

TEST(GlyphComposer, GivesTheFontLibrarysBytes) {
  FontLibrary fonts;
  if (!fonts.Available()) GTEST_SKIP() << "no Chinese font installed";
  HeadlessDevice device(64, 64);
  TextCache cache(device, fonts);
  const std::string texts[] = {
      "1000036",
      "1000037",
      "+5",
      "-12",
      "x3",
      "金币不足，无法开始战斗",
      "AVATAR To Wa Yo LT",
      "fi ffi fl office",
      "Hello, World!",
      "伤害+100%",
      "0123456789",
      "攻击力：25",
      "LV.10",
      "「测试」“引号”…——",
      "ÀÉÎõü ñ",
      "a\u0301e\u0308o\u0323",  // combining marks placed by the shaper
      "①②③ ★☆ ×÷ ≤≥",
      "\U0001F600 missing",  // not in the face
      "<color=#ff0000>红色</color>普通<color=#00ff0080>半透明</color>",
      "<color=red>AV</color><color=red>AT</color> one run",
      "<color=#ffffff00>zero alpha</color>",
      "<color=#3366ffc0>W<color=yellow>A</color>V</color>E",
      "第一行\n第二行 second line\r\n",
      "  spaces  between  ",
      "一个很长的句子，在窄的标签里换行，不以标点开头。ThrowingKnife 12345",
  };
  struct Look {
    int size, outline, wrap;
    TextAlign align;
    Color color, outlineColor;
  };
  // Seven looks by 25 texts make 175 comparisons, all through one cache, so an image wrongly
  // reused for another size, outline or colour would show as differing bytes.
  const Look looks[] = {
      {12, 0, 0, TextAlign::Left, Color::White(), Color::Black()},
      {17, 0, 0, TextAlign::Left, Color::RGBA8(255, 215, 0), Color::Black()},
      {24, 1, 0, TextAlign::Center, Color::White(), Color::Black()},
      {36, 2, 200, TextAlign::Left, Color::RGBA8(20, 200, 90), Color::RGBA8(40, 0, 0, 160)},
      {36, 0, 300, TextAlign::Right, Color::RGBA8(10, 20, 30), Color::Black()},
      {57, 3, 0, TextAlign::Left, Color::White(), Color::RGBA8(90, 40, 10)},
      {80, 4, 700, TextAlign::Center, Color::RGBA8(250, 120, 30), Color::Black()},
  };
  for (const Look& look : looks) {
    TextStyle style;
    style.pixelSize = look.size;
    style.outline = look.outline;
    style.wrapWidth = look.wrap;
    style.align = look.align;
    style.color = look.color;
    style.outlineColor = look.outlineColor;
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::to_string(look.size) + " px, outline " + std::to_string(look.outline) + ": " + text);
      // The font library's own rendering and size are taken first, as the reference. Then the same
      // cache draws again with only the switch changed.
      cache.SetGlyphImages(false);
      const Rendered font = Render(cache, text, style);
      const PixelSize fontSize = cache.Measure(text, style);
      cache.SetGlyphImages(true);
      const Rendered glyphs = Render(cache, text, style);
      // Two failed renders would compare equal, so the reference must hold pixels.
      ASSERT_FALSE(font.bytes.empty());
      EXPECT_EQ(glyphs.w, font.w);
      EXPECT_EQ(glyphs.h, font.h);
      EXPECT_EQ(glyphs.lines, font.lines);
      EXPECT_EQ(glyphs.padding, font.padding);
      // EXPECT_TRUE rather than EXPECT_EQ keeps the pixel bytes out of the failure message.
      EXPECT_TRUE(glyphs.bytes == font.bytes);
      EXPECT_EQ(cache.Measure(text, style), fontSize);
    }
  }
  // Without this the loop would also pass if the switch did nothing and the font library were
  // compared with itself.
  EXPECT_GT(cache.GlyphImageBytes(), 0u) << "the glyph images were used";
}

// What the composer draws goes "over" what the target holds, clipped to the target.
TEST(GlyphComposer, DrawsOverTheTargetWithinItsEdges) {
  FontLibrary fonts;
  if (!fonts.Available()) GTEST_SKIP() << "no Chinese font installed";
  GlyphComposer composer(fonts.Face());
  ASSERT_TRUE(composer.Available());
  constexpr int kW = 40, kH = 30;
  const uint32_t under = 0x80204060;
  std::vector<uint32_t> px(kW * kH + 2 * kW, 0x12345678);  // a row of guard pixels on each side
  // Of the 1280 pixels, 0 to 39 and 1240 to 1279 are guards, and the 1200 between them are the
  // target.
  uint32_t* inside = px.data() + kW;
  for (int i = 0; i < kW * kH; ++i) inside[i] = under;
  const PixelTarget target{inside, kW, kH, kW};
  // The label starts 10 pixels left of the target and 6 above it. At size 32 the two Chinese
  // characters alone are about 64 wide, so it passes the right edge of the 40-pixel target as
  // well. A write before the first target pixel or after the last would land in a guard row.
  ASSERT_TRUE(composer.BlendOver("金币99", 32, 2, 0xff0000ffu, target, -10, -6));
  for (int i = 0; i < kW; ++i) {
    EXPECT_EQ(px[i], 0x12345678u);
    EXPECT_EQ(px[kW + kW * kH + i], 0x12345678u);
  }
  // Counts the pixels that differ from the fill, since a call that drew nothing would also leave
  // the guards untouched.
  int changed = 0;
  for (int i = 0; i < kW * kH; ++i) changed += inside[i] != under;
  EXPECT_GT(changed, 0);
}

}  // namespace
