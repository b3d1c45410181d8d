/*
 * Builds lines with a LineText by chaining << and checks that View gives the same text as
 * std::string concatenation, both within the buffer and after the line has outgrown it.
 */
#include "engine/core/LineText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using Engine::LineText;

namespace {

TEST(LineText, WritesPiecesAndIntegersAsStringConcatenationWould) {
  const int64_t big = std::numeric_limits<int64_t>::max();
  const int64_t low = std::numeric_limits<int64_t>::min();
  const std::string name = "灵机阵";
  LineText<> line;
  line << "塔被动技能：" << name << "攻击力+" << 5 << "，当前攻击力：" << big << " " << low << " " << size_t{0} << " "
       << -7;
  EXPECT_EQ(std::string(line.View()), "塔被动技能：" + name + "攻击力+" + std::to_string(5) + "，当前攻击力：" +
                                          std::to_string(big) + " " + std::to_string(low) + " " +
                                          std::to_string(size_t{0}) + " " + std::to_string(-7));
  EXPECT_EQ(std::string(LineText<>().View()), "");
}

TEST(LineText, ALineLongerThanItsBufferIsKeptWhole) {
  // Across the buffer's end in one piece, then on past it, in pieces and numbers.
  LineText<8> line;
  line << "abcdef"
       << "ghij" << 12345 << std::string(40, 'x');
  EXPECT_EQ(std::string(line.View()), "abcdefghij12345" + std::string(40, 'x'));

  // The four characters of "ab12" match the size given as 4, so "c" is the piece that goes past
  // it, and the earlier text must survive that step.
  LineText<4> exact;
  exact << "ab" << 12;
  EXPECT_EQ(std::string(exact.View()), "ab12");
  exact << "c";
  EXPECT_EQ(std::string(exact.View()), "ab12c");
}

}  // namespace
