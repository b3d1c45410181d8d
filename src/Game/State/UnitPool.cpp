/*
 * Tracks how many copies of each unit kind are left and draws from them at random. A draw by level
 * first picks a rank from the level's weights, then a kind of that rank, and takes one copy out of
 * unitCounts; ReturnToPool puts copies back into the same map. InitializePool has to run before
 * the first draw, because a kind without an entry counts as 0 and can't be drawn.
 */
#include "Game/State/UnitPool.h"

#include <string>

#include "Game/State/LevelPoolConfig.h"
#include "Game/State/RankMap.h"
#include "Game/State/Saturating.h"
#include "Game/State/UnitPoolConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using Engine::Log;
using std::to_string;

void UnitPool::InitializePool() {
  // Clearing first also removes entries that ReturnToPool added for ids outside the configuration.
  unitCounts.clear();
  for (const auto& [id, count] : UnitPoolConfig::UnitCounts()) unitCounts[id] = count;
  Log::Info("单位池初始化完成，总共" + to_string(unitCounts.size()) + "种单位");
  LogPoolStatus();
}

void UnitPool::ResetPool() {
  InitializePool();
  Log::Info("池子已重置到初始状态");
}

void UnitPool::LogPoolStatus() const {
  Log::Info("=== 单位池状态 ===");
  std::map<int, std::pair<int, int>> stats = UnitPoolConfig::GetRankStatistics();
  for (int rank = 0; rank <= 4; ++rank) {
    Log::Info("品质" + to_string(rank) + "：" + to_string(GetRankTotalCount(rank)) + "/" +
              to_string(stats[rank].second) + " 单位（" + to_string(stats[rank].first) + "种）");
  }
}

std::optional<UnitId> UnitPool::DrawFromPoolByLevel(int levelId, int turnInLevel) {
  const std::string where = "关卡" + to_string(levelId) + "回合" + to_string(turnInLevel);
  int rank = SelectRankByWeights(LevelPoolConfig::GetFinalWeights(levelId, turnInLevel),
                                 LevelPoolConfig::GetMaxAllowedRank(levelId));
  // -1 means that no rank up to the level's maximum has a positive weight. Rank 0 is then tried
  // like a drawn rank and may itself be empty.
  if (rank == -1) {
    Log::Warning(where + "：无法确定品质，使用品质0");
    rank = 0;
  }
  std::optional<UnitId> id = DrawFromPool(rank);
  // An empty rank ends the draw without trying another one, so callers must handle a missing unit
  // even while other ranks still have copies.
  if (!id) {
    Log::Warning(where + "：品质" + to_string(rank) + "池子已空");
    return std::nullopt;
  }
  Log::Info(where + "：成功抽取品质" + to_string(rank) + "单位" + ToString(*id));
  return id;
}

int UnitPool::SelectRankByWeights(const std::map<int, float>& weights, int maxAllowedRank) {
  std::vector<std::pair<int, float>> candidates;
  for (const auto& [rank, weight] : weights) {
    // Dropping zero weights here keeps a roll of exactly 0 from landing on a rank that should
    // never appear.
    if (rank <= maxAllowedRank && weight > 0) candidates.emplace_back(rank, weight);
  }
  if (candidates.empty()) return -1;
  float total = 0;
  for (const auto& c : candidates) total += c.second;
  if (total <= 0) return -1;
  float r = Engine::Random::Range(0.0f, total);
  float sum = 0;
  for (const auto& [rank, weight] : candidates) {
    sum += weight;
    // Walks the running sum until it reaches the roll. With weights 70 for rank 0 and 30 for rank
    // 1, a roll of 70 gives rank 0 and 70.5 gives rank 1.
    if (r <= sum) return rank;
  }
  // Reached only if the roll lies above the last running sum; the lowest candidate rank then
  // stands in.
  return candidates.front().first;
}

std::optional<UnitId> UnitPool::DrawFromPool(int rank) {
  std::vector<UnitId> available = GetAvailableUnitsInRank(rank);
  if (available.empty()) {
    Log::Warning("品质" + to_string(rank) + "的池子已空，无法抽取单位");
    return std::nullopt;
  }
  UnitId id = available[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(available.size())))];
  int& left = unitCounts[id];
  // The list holds only kinds with at least one copy, so the count can't drop below 0 here.
  left -= 1;
  Log::Info(std::string("从池子抽取：") + ToString(id) + "（品质" + to_string(rank) + "），剩余" + to_string(left) +
            "个");
  return id;
}

std::vector<UnitId> UnitPool::GetAvailableUnitsInRank(int rank) const {
  std::vector<UnitId> out;
  auto it = RankMap::Dic().find(rank);
  if (it == RankMap::Dic().end()) return out;
  for (UnitId id : it->second) {
    if (GetUnitCount(id) >= 1) out.push_back(id);
  }
  return out;
}

int UnitPool::GetUnitCount(UnitId unitId) const {
  auto it = unitCounts.find(unitId);
  return it == unitCounts.end() ? 0 : it->second;
}

void UnitPool::ReturnToPool(UnitId unitId) {
  auto it = unitCounts.find(unitId);
  if (it != unitCounts.end()) {
    // The starting count is no upper limit: returned copies can lift a kind above it.
    it->second = Saturating::Add(it->second, 1);
    Log::Info(std::string("归还到池子：") + ToString(unitId) + "，当前数量" + to_string(it->second));
    return;
  }
  unitCounts[unitId] = 1;
  Log::Info(std::string("新单位加入池子：") + ToString(unitId) + "，初始化数量为1");
}

void UnitPool::ReturnToPool(UnitId unitId, int count) {
  // A count of 0 or less returns nothing, though the summary line below is still logged.
  for (int i = 0; i < count; ++i) ReturnToPool(unitId);
  Log::Info(std::string("批量归还到池子：") + ToString(unitId) + " x" + to_string(count));
}

int UnitPool::GetRankTotalCount(int rank) const {
  int total = 0;
  auto it = RankMap::Dic().find(rank);
  if (it == RankMap::Dic().end()) return 0;
  for (UnitId id : it->second) total = Saturating::Add(total, GetUnitCount(id));
  return total;
}

std::map<int, std::pair<int, int>> UnitPool::GetPoolStatistics() const {
  std::map<int, std::pair<int, int>> stats;
  for (const auto& [rank, kinds] : UnitPoolConfig::GetRankStatistics()) {
    stats[rank] = {GetRankTotalCount(rank), kinds.second};
  }
  return stats;
}
