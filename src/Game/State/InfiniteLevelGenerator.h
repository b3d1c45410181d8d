#pragma once
// The endless levels from 11 on, computed from the level number alone.
#include <optional>

#include "Game/State/OneMap.h"

class InfiniteLevelGenerator {
 public:
  static constexpr int INFINITE_START_LEVEL = 11;

  static bool IsInfiniteLevel(int levelId) { return levelId > 10; }
  // A new definition for a level above 10; none for 10 or less. Values that would pass the 32-bit
  // bounds of the record stop at them.
  static std::optional<OneMap> GenerateInfiniteLevel(int levelId);
};
