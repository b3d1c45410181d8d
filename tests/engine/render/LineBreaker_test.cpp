#include "engine/render/LineBreaker.h"

#include <gtest/gtest.h>

#include "engine/core/StringUtil.h"

using namespace Engine;

namespace {

// Every character one unit wide; returns the lines as strings.
std::vector<std::string> Lines(const char* text, float width) {
  std::vector<char32_t> cps = DecodeUtf8(text);
  std::vector<float> adv(cps.size(), 1.0f);
  std::vector<std::string> out;
  for (const TextLine& l : LineBreaker::Break(cps, adv, width)) {
    out.push_back(EncodeUtf8(std::vector<char32_t>(cps.begin() + l.begin, cps.begin() + l.end)));
  }
  return out;
}

TEST(LineBreaker, WrapsByCharacterKeepingPunctuationInItsPlace) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"金币不足无法开始", 3, {"金币不", "足无法", "开始"}},
      {"金币不足无法开始", 0, {"金币不足无法开始"}},
      // A closing mark never starts a line: the character before it moves down with it.
      {"金币不，足", 3, {"金币", "不，足"}},
      {"一二三。」四", 3, {"一二", "三。」", "四"}},
      {"你好！再见？", 2, {"你", "好！", "再", "见？"}},
      // With nothing to move down, the mark overhangs the line instead.
      {"一，二", 1, {"一，", "二"}},
      // An overhanging mark right before a line break ends that line; no empty line follows.
      {"一，\n二", 1, {"一，", "二"}},
      {"一二。\r\n三", 2, {"一", "二。", "三"}},
      // An opening mark never ends a line.
      {"一二（三", 3, {"一二", "（三"}},
      {"他说“好”", 3, {"他说", "“好”"}},
      // Line breaks of every kind, and a trailing one giving an empty last line.
      {"上\n下", 0, {"上", "下"}},
      {"上\r\n下", 5, {"上", "下"}},
      {"上\r下", 5, {"上", "下"}},
      {"上\n", 5, {"上", ""}},
      {"", 5, {""}},
      // Spaces at a wrap are not carried to the next line.
      {"ab cd", 3, {"ab ", "cd"}},
      {"ab   cd", 2, {"ab   ", "cd"}},
      // A closing mark does not start a line after a space either.
      {"一二 ，三", 3, {"一", "二 ，", "三"}},
      {"一二 ：三", 3, {"一", "二 ：", "三"}},
      {"一二 。」三", 4, {"一", "二 。」", "三"}},
      // Nor where a run wider than the line breaks by character: the marks after the space overhang.
      {"一二三 。」", 3, {"一二", "三 。」"}},
      {"三 。」 』\n四", 2, {"三 。」 』", "四"}},
      // Numbers and words stay whole where they fit; a word wider than the line breaks by character.
      {"得到+100金币", 4, {"得到", "+100", "金币"}},
      {"ab cde", 4, {"ab ", "cde"}},
      {"ok abcdef", 4, {"ok ", "abcd", "ef"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.width));
    EXPECT_EQ(Lines(c.text, c.width), c.lines);
  }
}

TEST(LineBreaker, LineWidthsLeaveTrailingSpacesOut) {
  std::vector<char32_t> cps = DecodeUtf8("ab cd");
  std::vector<float> adv{1, 2, 5, 1, 1};
  auto lines = LineBreaker::Break(cps, adv, 4);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].width, 3);
  EXPECT_EQ(lines[1].width, 2);
  // One character wider than the line still gets a line of its own.
  std::vector<float> wide{9, 9, 1, 1, 1};
  EXPECT_EQ(LineBreaker::Break(cps, wide, 4).size(), 3u);
}

// libunibreak reads 0xFFFF as the end of the text and stops on an assertion when it finds one inside;
// what is not a scalar value at all must not reach it either.
TEST(LineBreaker, AnyCodePointIsTaken) {
  const std::vector<std::vector<char32_t>> texts = {
      {U'a', 0xFFFF, U'b'}, {U'对', U'手', 0xFFFF, U'甲'}, {0xFFFF, 0xFFFF},
      {U'a', 0xD800, U'b'}, {U'a', 0x110000, U'b'},
  };
  for (const auto& text : texts) {
    std::vector<float> adv(text.size(), 1.0f);
    EXPECT_EQ(LineBreaker::BreakOpportunities(text).size(), text.size());
    std::vector<TextLine> lines = LineBreaker::Break(text, adv, 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().begin, 0u);
    EXPECT_EQ(lines.back().end, text.size());
  }
}

}  // namespace
