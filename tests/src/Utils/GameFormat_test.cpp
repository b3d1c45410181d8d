#include <gtest/gtest.h>

#include "Utils/GameFormat.h"

TEST(GameFormat, FormatNumber) {
  struct Case {
    int64_t n;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},         {9999, "9999"},       {-20000, "-20000"}, {10000, "10K"},       {10500, "10.5K"},
      {12345, "12.3K"}, {10040, "10K"},       {10250, "10.3K"},  // tie: away from zero
      {10050, "10.1K"}, {999999, "1000K"},    {1000000, "1M"},    {1500000, "1.5M"},    {1234567, "1.2M"},
      {2000000, "2M"},  {999999999, "1000M"}, {1000000000, "1B"}, {2500000000, "2.5B"}, {-1, "-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(GameFormat::FormatNumber(c.n), c.text) << c.n;
}
