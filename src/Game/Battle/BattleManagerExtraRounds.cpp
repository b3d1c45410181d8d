// The extra attack rounds of the battle component: an additional attack sequence, inside a running
// spin, over wheel slots chosen at random. The OracleDisc's action starts one after its strike (over
// units that are not OracleDiscs, with its own wheel walk); every summon starts one per GearMatrix on
// the wheel (over units that are not GearMatrices, without a walk). Before each round, and at the
// start of every attack sequence of a relic spin, each Pagoda raises the other units on the open
// wheel slots for good. A round saves the spin-selection markers before it changes anything and puts
// them back when its sequence has ended. Rounds nest: a unit acting in a round may summon or be an
// OracleDisc and so start rounds of its own.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Battle/BattleManager.h"
#include "Game/Battle/BattleWheel.h"
#include "Game/Board/UnitManager.h"
#include "Game/State/PlayerDB.h"
#include "Game/State/UnitActor.h"
#include "Game/State/UnitDetailMgr.h"
#include "engine/core/LineText.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

// The open wheel slots, ascending, that hold a unit of any kind but `excluded`.
SlotList OpenSlotsWithUnitsBut(UnitId excluded) {
  SlotList out;
  for (int slot = 0; slot < PlayerDB::WheelSlots; ++slot) {
    std::shared_ptr<UnitActor> unit = BattleWheel::UnitAt(slot);
    if (unit && BattleWheel::IsOpen(slot) && !BattleWheel::Is(unit.get(), excluded)) out.push_back(slot);
  }
  return out;
}

// The markers as the round found them; none without a board (and then nothing to restore).
struct SavedMarkers {
  UnitManager::BoxStates states{};
  bool saved = false;
};

SavedMarkers SaveMarkers(BattleManager& battle) {
  UnitManager* board = battle.unitManager.Get();
  if (!board) return {};
  return {board->CurrentBoxStates(), true};
}

void RestoreMarkers(BattleManager& battle, const SavedMarkers& saved) {
  UnitManager* board = battle.unitManager.Get();
  if (board && saved.saved) board->RestoreBoxStates(saved.states);
}

// The rounds' log lines are written at every round and for every raised unit: put together in place.
using Line = Engine::LineText<>;

}  // namespace

Engine::Task<void> BattleManager::DoOracleDisc(std::shared_ptr<UnitActor> disc) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  if (!disc) co_return;
  // Its catalogue attack is 0: it strikes only once raised.
  if (disc->TotalAttack() >= 1) {
    Engine::Task<void> strike = self->AtttackToEnemy(disc);
    co_await strike;
  }
  Engine::Task<void> round = self->TriggerOracleDiscExtraAttack(disc);
  co_await round;
  self->SetBox(disc->posIndex, false);
}

Engine::Task<void> BattleManager::TriggerOracleDiscExtraAttack(std::shared_ptr<UnitActor> disc) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  if (!disc) co_return;
  const int maxCount = UnitDetailMgr::OracleDiscExtraAttackUnits(*disc);
  Engine::Log::Info(Line() << "卦盘被动技能触发：启动额外攻击回合，最多选中" << maxCount << "个单位");
  const SavedMarkers saved = SaveMarkers(*self);
  self->ApplyPagodaExtraAttackPassive();
  SlotList source = self->GetNonOracleDiscUnits();
  SlotList chosen = BattleManager::SelectRandomUnits(source, maxCount);
  Engine::Log::Info(Line() << "卦盘被动技能：从" << source.size() << "个非卦盘单位中选择了" << chosen.size()
                           << "个单位进行额外攻击");
  // A failure in the round's sequence passes on with the markers as the round left them.
  Engine::Task<void> round = self->ExecuteOracleDiscExtraAttack(std::move(chosen));
  co_await round;
  RestoreMarkers(*self, saved);
}

Engine::Task<void> BattleManager::ExecuteOracleDiscExtraAttack(SlotList unitList) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  if (unitList.empty()) co_return;
  Engine::Log::Info(Line() << "卦盘额外攻击：开始执行" << unitList.size() << "个单位的攻击");
  if (UnitManager* board = self->unitManager.Get()) board->ClearBox();
  Engine::Task<void> walk = self->ExecuteCircleAnimation(unitList);
  co_await walk;
  Engine::Task<void> sequence = self->ExecuteUnitAttackSequence(std::move(unitList));
  co_await sequence;
}

SlotList BattleManager::GetNonOracleDiscUnits() const { return OpenSlotsWithUnitsBut(UnitId::OracleDisc); }

SlotList BattleManager::GetNonGearMatrixUnits() const { return OpenSlotsWithUnitsBut(UnitId::GearMatrix); }

Engine::Task<void> BattleManager::ApplyGearMatrixSummonPassive() {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  // The matrices are listed once, before the first round.
  BattleWheel::UnitList matrices;
  for (int slot = 0; slot < PlayerDB::WheelSlots; ++slot) {
    std::shared_ptr<UnitActor> unit = BattleWheel::UnitAt(slot);
    if (!BattleWheel::Is(unit.get(), UnitId::GearMatrix) || !BattleWheel::IsOpen(slot)) continue;
    Engine::Log::Info(Line() << "灵机阵被动技能：检测到" << unit->star << "星灵机阵，准备触发再次攻击");
    matrices.push_back(std::move(unit));
  }
  for (const std::shared_ptr<UnitActor>& matrix : matrices) {
    const int maxCount = UnitDetailMgr::GearMatrixSelectUnits(*matrix);
    Engine::Log::Info(Line() << "灵机阵被动技能触发：" << matrix->star << "星灵机阵启动再次攻击并选中最多" << maxCount
                             << "个单位！");
    const SavedMarkers saved = SaveMarkers(*self);
    self->ApplyPagodaExtraAttackPassive();
    SlotList source = self->GetNonGearMatrixUnits();
    SlotList chosen = BattleManager::SelectRandomUnits(source, maxCount);
    Engine::Log::Info(Line() << "灵机阵被动技能：从" << source.size() << "个可用单位中选择了" << chosen.size()
                             << "个单位进行额外攻击");
    if (!chosen.empty()) {
      Engine::Task<void> sequence = self->ExecuteUnitAttackSequence(std::move(chosen));
      co_await sequence;
    }
    RestoreMarkers(*self, saved);
  }
}

SlotList BattleManager::SelectRandomUnits(SlotList sourceUnits, int maxCount) {
  if (sourceUnits.empty() || maxCount < 1) return {};
  // The count first, then the shuffle.
  const int count = Engine::Random::Range(1, maxCount + 1);
  const int n = static_cast<int>(sourceUnits.size());
  for (int i = 0; i < n; ++i) {
    const int j = Engine::Random::Range(i, n);
    std::swap(sourceUnits[static_cast<size_t>(i)], sourceUnits[static_cast<size_t>(j)]);
  }
  if (count < n) sourceUnits.resize(static_cast<size_t>(count));
  return sourceUnits;
}

void BattleManager::ApplyPagodaExtraAttackPassive() {
  for (int slot = 0; slot < PlayerDB::WheelSlots; ++slot) {
    std::shared_ptr<UnitActor> pagoda = BattleWheel::UnitAt(slot);
    if (!BattleWheel::Is(pagoda.get(), UnitId::Pagoda)) continue;
    const int bonus = UnitDetailMgr::PagodaExtraAttackBonus(*pagoda);
    ApplyPagodaAttackBoostToAllUnits(bonus, slot);
    Engine::Log::Info(Line() << "塔被动技能：" << pagoda->star << "星塔触发，轮盘内所有单位攻击力+" << bonus);
  }
}

void BattleManager::ApplyPagodaAttackBoostToAllUnits(int attackBonus, int pagodaPosition) {
  for (int slot = 0; slot < PlayerDB::WheelSlots; ++slot) {
    std::shared_ptr<UnitActor> unit = BattleWheel::UnitAt(slot);
    if (!unit || slot == pagodaPosition || !BattleWheel::IsOpen(slot)) continue;
    // A permanent gain: the saved attack of a turn boost is left alone.
    unit->AddAttack(attackBonus, pagodaPosition);
    Engine::Log::Info(Line() << "塔被动技能：" << BattleWheel::Name(*unit) << "攻击力+" << attackBonus
                             << "，当前攻击力：" << unit->TotalAttack());
  }
}
