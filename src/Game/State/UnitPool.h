#pragma once
// The finite pool of unit copies that a run's shop offers are drawn from. Refilled at every run's
// start, carried over from level to level.
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "Asset/Singleton.h"
#include "Game/State/UnitId.h"

class UnitPool : public Veltrane::Asset::Singleton<UnitPool> {
 public:
  std::map<UnitId, int> unitCounts;  // copies left

  void InitializePool();
  void ResetPool();
  void LogPoolStatus() const;
  // A rank drawn by the level's weights for the turn (counted from 1), then a kind of that rank.
  std::optional<UnitId> DrawFromPoolByLevel(int levelId, int turnInLevel);
  // -1 when no rank can be drawn.
  static int SelectRankByWeights(const std::map<int, float>& weights, int maxAllowedRank);
  // Every kind of the rank with a copy left is equally likely; takes the copy.
  std::optional<UnitId> DrawFromPool(int rank);
  std::vector<UnitId> GetAvailableUnitsInRank(int rank) const;
  bool HasAvailableUnitsInRank(int rank) const { return !GetAvailableUnitsInRank(rank).empty(); }
  int GetUnitCount(UnitId unitId) const;
  void ReturnToPool(UnitId unitId);
  void ReturnToPool(UnitId unitId, int count);
  int GetRankTotalCount(int rank) const;
  // Per rank: (copies left, starting copies).
  std::map<int, std::pair<int, int>> GetPoolStatistics() const;

 private:
  friend class Veltrane::Asset::Singleton<UnitPool>;
  UnitPool() = default;
};
