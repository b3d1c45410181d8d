/*
 * Checks the short labels for whole numbers against tables of value and expected text: plain
 * digits below 10000 and for negatives, then K, M and B with at most one decimal. One table covers
 * everyday values and rounding, the other the limits of 32 and 64 bits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "Utils/GameFormat.h"

namespace {

struct Case {
  int64_t n;
  const char* text;
};

void Expect(const Case* begin, const Case* end) {
  // The value is added to the message because every case fails on this same line.
  for (const Case* c = begin; c != end; ++c) EXPECT_EQ(GameFormat::FormatNumber(c->n), c->text) << c->n;
}

}  // namespace

TEST(GameFormat, FormatNumber) {
  // The unit is chosen before rounding, so 999999 is 999.999 thousands and reads 1000K, not 1M.
  const Case cases[] = {
      {0, "0"},         {9999, "9999"},       {-20000, "-20000"}, {10000, "10K"},       {10500, "10.5K"},
      {12345, "12.3K"}, {10040, "10K"},       {10250, "10.3K"},  // tie: away from zero
      {10050, "10.1K"}, {999999, "1000K"},    {1000000, "1M"},    {1500000, "1.5M"},    {1234567, "1.2M"},
      {2000000, "2M"},  {999999999, "1000M"}, {1000000000, "1B"}, {2500000000, "2.5B"}, {-1, "-1"},
  };
  Expect(std::begin(cases), std::end(cases));
}

// Every 64-bit value has a label: past 2^31 billions the whole quotient no longer fits 32 bits.
TEST(GameFormat, FormatNumberAtThe64BitBounds) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  // Large quotients show single-precision steps: near 9.2 billion floats lie 1024 apart, so
  // 9223372036 becomes 9007199 * 1024 = 9223371776.
  const Case cases[] = {
      {kMin, "-9223372036854775808"},
      {kMin + 1, "-9223372036854775807"},
      {std::numeric_limits<int32_t>::min(), "-2147483648"},
      {std::numeric_limits<int32_t>::max(), "2.1B"},
      {4294967296, "4.3B"},
      {2200000000000, "2200B"},
      {8388607000000123, "8388607B"},
      {8388609000000000, "8388609B"},
      {1000000000000000000, "1000000000B"},
      {2147483647000000000, "2147483648B"},  // rounds up to 2^31 in single precision
      {2147483648000000000, "2147483648B"},
      {4611686018427387904, "4611685888B"},
      {kMax - 1, "9223371776B"},
      {kMax, "9223371776B"},
  };
  Expect(std::begin(cases), std::end(cases));
}
