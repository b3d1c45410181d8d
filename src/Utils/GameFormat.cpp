#include "Utils/GameFormat.h"

#include <cmath>
#include <cstdio>

std::string GameFormat::FormatNumber(int64_t number) {
  if (number < 10000) return std::to_string(number);
  float x = static_cast<float>(number);
  float q;
  const char* suffix;
  if (number <= 999999) {
    q = x / 1000.0f;
    suffix = "K";
  } else if (number <= 999999999) {
    q = x / 1000000.0f;
    suffix = "M";
  } else {
    q = x / 1000000000.0f;
    suffix = "B";
  }
  // The quotient is at most INT64_MAX / 1e9 (about 9.2e9): every whole one fits 64 bits.
  if (q == std::floor(q)) return std::to_string(static_cast<int64_t>(q)) + suffix;

  // One decimal from the float's exact value; q * 10 is exact in double (24 + 4 bits).
  double tenths = std::round(static_cast<double>(q) * 10.0);  // half away from zero
  long long whole = static_cast<long long>(tenths) / 10;
  long long digit = static_cast<long long>(tenths) % 10;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld.%lld", whole, digit);
  std::string text = buf;
  for (size_t pos; (pos = text.find(".0")) != std::string::npos;) text.erase(pos, 2);
  return text + suffix;
}
