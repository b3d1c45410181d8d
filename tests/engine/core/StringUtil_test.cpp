/*
 * Feeds broken and unusual byte strings to DecodeUtf8 and ShownText and compares the whole result.
 * In both tables each byte that cannot be decoded becomes its own U+FFFD, and ShownText also
 * replaces noncharacters and controls.
 */
#include "engine/core/StringUtil.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

namespace {

using namespace std::string_literals;

const std::string kFffd = "\uFFFD";

TEST(StringUtil, DecodingTurnsWhatIsNotUtf8IntoReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u32string cps;
  };
  const Case cases[] = {
      {"a金\U0001F600", U"a金\U0001F600"},
      {"\xef\xbf\xbf", U"\uFFFF"},    // a noncharacter is still UTF-8
      {"\x80z", U"\uFFFDz"},          // a stray continuation byte
      {"\xe9\x87", U"\uFFFD\uFFFD"},  // cut short
      {"\xc0\xaf", U"\uFFFD\uFFFD"},  // overlong "/"
      {"\xe0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"\xf0\x8f\xbf\xbf", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xf7\xbf\xbf\xbf", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::vector<char32_t> got = DecodeUtf8(c.bytes);
    EXPECT_EQ(std::u32string(got.begin(), got.end()), c.cps);
  }
}

TEST(StringUtil, ShownTextIsValidUnicodeWithoutNoncharactersOrControls) {
  struct Case {
    std::string in;
    std::string multiLine;
    std::string oneLine;
  };
  // The NUL row needs the s suffix: without it the conversion to std::string would stop at the NUL
  // and the input would be just "ab".
  const Case cases[] = {
      {"金币不足，无法开始战斗", "金币不足，无法开始战斗", "金币不足，无法开始战斗"},
      {"对手\uFFFF甲", "对手" + kFffd + "甲", "对手" + kFffd + "甲"},
      {"a\xef\xbf\xbe\xef\xb7\x90\xf4\x8f\xbf\xbf", "a" + kFffd + kFffd + kFffd, "a" + kFffd + kFffd + kFffd},
      {"ab\0cd"s, "ab" + kFffd + "cd", "ab" + kFffd + "cd"},
      {"a\x1b[2J\x7f\xc2\x85", "a" + kFffd + "[2J" + kFffd + kFffd, "a" + kFffd + "[2J" + kFffd + kFffd},
      {"上\n下\r\n", "上\n下\r\n", "上" + kFffd + "下" + kFffd + kFffd},
      {"a\tb", "a\tb", "a\tb"},
      {"\xed\xa0\x80!", kFffd + kFffd + kFffd + "!", kFffd + kFffd + kFffd + "!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ShownText(c.in), c.multiLine);
    // With false, line breaks are replaced too, one mark for each character, so "\r\n" gives two.
    // A tab stays in both modes.
    EXPECT_EQ(ShownText(c.in, false), c.oneLine);
  }
  // The last two code points of every plane are noncharacters, as is the block from 0xFDD0. 0xFFFD
  // and 0xFDCF each lie one below such a range.
  EXPECT_TRUE(IsNoncharacter(0x10FFFE));
  EXPECT_TRUE(IsNoncharacter(0x2FFFF));
  EXPECT_FALSE(IsNoncharacter(0xFFFD));
  EXPECT_FALSE(IsNoncharacter(0xFDCF));
}

}  // namespace
