/*
 * Computes the starting copies of each kind from its rank, with a few kinds set by hand, and
 * answers queries about them. RankMap decides which kinds exist here: Build and the rank queries
 * all walk it, so a kind it doesn't list gets no copies.
 */
#include "Game/State/UnitPoolConfig.h"

#include <algorithm>

#include "Game/State/RankMap.h"

namespace {

std::map<UnitId, int> Build() {
  // Copies by rank, with four chests of their own.
  static const int byRank[] = {35, 25, 15, 10, 5};
  const std::map<UnitId, int> exceptions = {
      {UnitId::Goldhog, 50}, {UnitId::TinyChest, 40}, {UnitId::TreasureChest, 30}, {UnitId::GrandChest, 12}};
  std::map<UnitId, int> counts;
  for (const auto& [rank, ids] : RankMap::Dic()) {
    for (UnitId id : ids) {
      auto it = exceptions.find(id);
      // A fixed count wins over the rank's: Goldhog starts with 50 whatever its rank. The array
      // has five entries, so ranks in RankMap must stay within 0 to 4.
      counts[id] = it != exceptions.end() ? it->second : byRank[rank];
    }
  }
  return counts;
}

}  // namespace

const std::map<UnitId, int>& UnitPoolConfig::UnitCounts() {
  static const std::map<UnitId, int> counts = Build();
  return counts;
}

int UnitPoolConfig::GetUnitCount(UnitId unitId) {
  auto it = UnitCounts().find(unitId);
  return it == UnitCounts().end() ? 0 : it->second;
}

std::map<int, std::pair<int, int>> UnitPoolConfig::GetRankStatistics() {
  std::map<int, std::pair<int, int>> stats;
  for (const auto& [rank, ids] : RankMap::Dic()) {
    int copies = 0;
    for (UnitId id : ids) copies += GetUnitCount(id);
    stats[rank] = {static_cast<int>(ids.size()), copies};
  }
  return stats;
}

int UnitPoolConfig::GetUnitRank(UnitId unitId) {
  for (const auto& [rank, ids] : RankMap::Dic()) {
    if (std::find(ids.begin(), ids.end(), unitId) != ids.end()) return rank;
  }
  // An unlisted id gives the same answer as a real rank 0 kind, so this result can't show whether
  // a kind exists.
  return 0;
}
