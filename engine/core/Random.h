#pragma once
// The one global random generator. Its distributions are our own code, so a seed gives the same
// sequence on every machine and compiler.
#include <cstdint>

namespace Engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  // An integer in [min, maxExclusive); min when the range is empty.
  static int Range(int min, int maxExclusive);
  // A float in [min, max], both ends included.
  static float Range(float min, float max);
  // A float in [0, 1], both ends included.
  static float Value();
  // The raw 32-bit output.
  static uint32_t Next();
};

}  // namespace Engine
