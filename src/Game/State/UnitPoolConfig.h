#pragma once
// The starting number of copies of every unit kind in a run's pool.
#include <map>
#include <utility>

#include "Game/State/UnitId.h"

class UnitPoolConfig {
 public:
  static const std::map<UnitId, int>& UnitCounts();
  // Starting copies, 0 without a row.
  static int GetUnitCount(UnitId unitId);
  // Per rank (ascending): (number of kinds, sum of starting copies).
  static std::map<int, std::pair<int, int>> GetRankStatistics();
  // The first rank listing the id, 0 when none.
  static int GetUnitRank(UnitId unitId);
};
