#pragma once
#include <cstdint>
#include <string>

class GameFormat {
 public:
  // Below 10000 (negatives included): the plain digits. Otherwise the value over 1000, 1000000 or
  // 1000000000 (in 32-bit floats) with K, M or B: whole quotients as integers, others with one
  // decimal (rounded half away from zero from the float's exact value), every ".0" dropped.
  static std::string FormatNumber(int64_t number);
};
