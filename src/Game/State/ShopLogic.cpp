/*
 * Fills the shop's offers from the unit pool, or with chosen kinds that bypass it. A refresh tries
 * three sources for each offer: the draw by level and turn, then the lowest rank with units left,
 * then a plain Goldhog. The flag beside each offer records whether a pool copy stands behind it,
 * so offers and flags must be written together.
 */
#include "Game/State/ShopLogic.h"

#include <string>
#include <vector>

#include "Game/State/GameLogic.h"
#include "Game/State/LevelPoolConfig.h"
#include "Game/State/Saturating.h"
#include "Game/State/UnitMap.h"
#include "Game/State/UnitPool.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using Engine::Log;
using std::to_string;

void ShopLogic::Refresh() {
  GameLogic* logic = GameLogic::Instance();
  if (!logic->gameData || logic->gameData->identity != Identity::MainPlayer || !logic->enemyDB) return;
  // The stored turn is raised by one for the draw and the logs: a stored 0 counts as turn 1.
  const int turn = Saturating::Add(logic->gameData->turn, 1);
  const int level = logic->enemyDB->LevelId;
  Log::Info("商店刷新：关卡" + to_string(level) + "，关卡内回合" + to_string(turn));
  UnitPool* pool = UnitPool::Instance();
  for (size_t i = 0; i < ShopUnits.size(); ++i) {
    std::shared_ptr<const OneUnit>& offer = ShopUnits[i];
    // Both draws below take a copy, so the flag starts true and only the Goldhog branch clears it.
    ShopUnitsFromPool[i] = true;
    if (std::optional<UnitId> id = pool->DrawFromPoolByLevel(level, turn)) {
      offer = UnitMap::Find(*id);
    } else if (std::optional<UnitId> fallback = GetFallbackUnitForLevel(level)) {
      offer = UnitMap::Find(*fallback);
      Log::Warning("关卡" + to_string(level) + "主要池子已空，使用备选单位" + ToString(*fallback));
    } else {
      offer = UnitMap::Find(UnitId::Goldhog);
      ShopUnitsFromPool[i] = false;
      Log::Error("关卡" + to_string(level) + "所有池子都空了，使用默认单位Goldhog");
    }
  }
  Log::Info("商店刷新完成：关卡" + to_string(level) + "回合" + to_string(turn));
}

std::optional<UnitId> ShopLogic::GetFallbackUnitForLevel(int levelId) {
  UnitPool* pool = UnitPool::Instance();
  const int maxRank = LevelPoolConfig::GetMaxAllowedRank(levelId);
  // Ranks are tried upward from 0, so the cheapest rank in number wins; a negative maximum skips
  // the loop and gives no unit.
  for (int rank = 0; rank <= maxRank; ++rank) {
    if (pool->HasAvailableUnitsInRank(rank)) return pool->DrawFromPool(rank);
  }
  return std::nullopt;
}

void ShopLogic::SetAllUnitsTo(UnitId unitId) {
  for (auto& offer : ShopUnits) offer = UnitMap::Find(unitId);
  ShopUnitsFromPool.fill(false);
}

void ShopLogic::SetAllUnitsTo(UnitId unitId_1, UnitId unitId_2) {
  for (auto& offer : ShopUnits) offer = UnitMap::Find(Engine::Random::Range(0, 2) == 0 ? unitId_1 : unitId_2);
  ShopUnitsFromPool.fill(false);
}

void ShopLogic::SetAllUnitsTo(UnitId unitId_1, UnitId unitId_2, UnitId unitId_3) {
  const UnitId ids[] = {unitId_1, unitId_2, unitId_3};
  // Each offer draws for itself, so kinds can repeat. The range's upper end is exclusive, giving
  // indices 0 to 2.
  for (auto& offer : ShopUnits) offer = UnitMap::Find(ids[Engine::Random::Range(0, 3)]);
  ShopUnitsFromPool.fill(false);
}
