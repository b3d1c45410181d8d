/*
 * Checks the colour markup parser against texts and the runs expected from them. A run pairs text
 * with an optional colour, where nullopt means no colour tag is in force, and malformed markup has
 * to survive as literal text. Strip has to return the text without its tags, and ParseColor is
 * tried directly with the values a tag can carry.
 */
#include "engine/render/RichText.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

namespace {

const Color kGold = Color::RGBA8(0xff, 0xd7, 0x00);

TEST(RichText, SplitsColourRuns) {
  struct Case {
    const char* input;
    std::vector<TextRun> expected;
  };
  const Case cases[] = {
      {"plain", {{"plain", std::nullopt}}},
      {"", {}},
      {"<color=#ffd700>金币</color>不足，无法开始战斗", {{"金币", kGold}, {"不足，无法开始战斗", std::nullopt}}},
      {"<COLOR=#FFD700>A</COLOR>", {{"A", kGold}}},
      {"<color=#11223380>x</color>", {{"x", Color::RGBA8(0x11, 0x22, 0x33, 0x80)}}},
      {"a<color=green>+5</color>b", {{"a", std::nullopt}, {"+5", Color::RGBA8(0, 0x80, 0)}, {"b", std::nullopt}}},
      {"<color=red>r<color=#0000ff>b</color>r</color>",
       {{"r", Color::RGBA8(255, 0, 0)}, {"b", Color::RGBA8(0, 0, 255)}, {"r", Color::RGBA8(255, 0, 0)}}},
      {"<color=\"#ffd700\">q</color>", {{"q", kGold}}},
      // Left open: the colour runs to the end.
      {"x<color=red>open", {{"x", std::nullopt}, {"open", Color::RGBA8(255, 0, 0)}}},
      // Not markup: stays as written.
      {"a</color>b", {{"a</color>b", std::nullopt}}},
      {"1 < 2 > 0", {{"1 < 2 > 0", std::nullopt}}},
      {"<color=#12345>x</color>", {{"<color=#12345>x</color>", std::nullopt}}},
      {"<color=nocolour>x", {{"<color=nocolour>x", std::nullopt}}},
      {"<b>bold</b>", {{"<b>bold</b>", std::nullopt}}},
      {"<color=#ffd700", {{"<color=#ffd700", std::nullopt}}},
      // Line breaks pass through untouched; empty runs vanish.
      {"<color=red></color>a\r\nb", {{"a\r\nb", std::nullopt}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(RichText::Parse(c.input), c.expected);
  }
  // A long text of '<' with no '>' near any of them is plain text.
  const std::string angles(20000, '<');
  // The first 20000 '<' have to stay text while the next one, the 20001st, still counts as the
  // start of a real tag.
  EXPECT_EQ(RichText::Parse(angles + "<color=red>x"),
            (std::vector<TextRun>{{angles, std::nullopt}, {"x", Color::RGBA8(255, 0, 0)}}));
  EXPECT_EQ(RichText::Strip("<color=#C32736>受伤时</color>，玩家最大血量<color=green>+15</color>"),
            "受伤时，玩家最大血量+15");
}

TEST(RichText, ParsesColourValues) {
  EXPECT_EQ(RichText::ParseColor("#C32736"), Color::RGBA8(0xc3, 0x27, 0x36));
  // The last two of eight digits are alpha, so ff gives the same opaque colour as six digits
  // would.
  EXPECT_EQ(RichText::ParseColor("#00AA00ff"), Color::RGBA8(0, 0xaa, 0));
  EXPECT_EQ(RichText::ParseColor("White"), Color::White());
  // A rejected value comes back empty rather than as some default colour, so it can be told from
  // black or white.
  EXPECT_FALSE(RichText::ParseColor("#zzzzzz"));
  EXPECT_FALSE(RichText::ParseColor("#fff"));
  EXPECT_FALSE(RichText::ParseColor(""));
}

}  // namespace
