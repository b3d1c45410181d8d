/*
 * Reads the player's wheel and carries out the steps that several passives share. Lookups start
 * from the current player on each call and yield null, false or an empty list when there is none.
 * Counters live on the units themselves, so nothing is remembered here between calls. A counting
 * passive first collects the units that reached their threshold and then hands that list to the
 * strikes, which check each unit again.
 */
#include "Game/Battle/BattleWheel.h"

#include "Game/Battle/BattleManager.h"
#include "Game/Board/UnitManager.h"
#include "Game/Board/UnitSlot.h"
#include "Game/State/GameLogic.h"
#include "Game/State/PlayerDB.h"
#include "Game/State/Saturating.h"
#include "Game/State/UnitActor.h"
#include "engine/core/LineText.h"
#include "engine/core/Log.h"

namespace BattleWheel {

std::shared_ptr<PlayerDB> Player() { return GameLogic::Instance()->playerDB; }

std::shared_ptr<UnitActor> UnitAt(int place) {
  std::shared_ptr<PlayerDB> player = Player();
  if (!player || place < 0 || static_cast<size_t>(place) >= player->CircleData.size()) return nullptr;
  return player->CircleData[static_cast<size_t>(place)];
}

// Accepts null and units without a catalogue entry, so callers can test a slot without checking it
// first.
bool Is(const UnitActor* unit, UnitId id) { return unit && unit->oneUnit && unit->oneUnit->unitId == id; }

bool IsOpen(int slot) {
  std::shared_ptr<PlayerDB> player = Player();
  return player && slot >= 0 && static_cast<size_t>(slot) < player->CircleGrids.size() &&
         player->CircleGrids[static_cast<size_t>(slot)];
}

// Units on closed slots are included; callers that need open ones ask IsOpen. The list shares
// ownership, so its units survive a change of the wheel.
UnitList UnitsOf(UnitId id) {
  UnitList out;
  for (int slot = 0; slot < PlayerDB::WheelSlots; ++slot) {
    std::shared_ptr<UnitActor> unit = UnitAt(slot);
    if (Is(unit.get(), id)) out.push_back(std::move(unit));
  }
  return out;
}

// Compares the unit itself, not its kind: a twin now standing in its place does not count.
bool OnBoard(const std::shared_ptr<UnitActor>& unit) { return unit && UnitAt(unit->posIndex) == unit; }

UnitList Neighbours(int slot) {
  UnitList out;
  if (slot < 0 || slot >= PlayerDB::WheelSlots) return out;
  for (int place : {UnitManager::GetPrevSlot(slot), UnitManager::GetNextSlot(slot)}) {
    if (std::shared_ptr<UnitActor> unit = UnitAt(place)) out.push_back(std::move(unit));
  }
  return out;
}

void RaiseNeighbours(int slot, int value, const char* logName) {
  for (const std::shared_ptr<UnitActor>& neighbour : Neighbours(slot)) {
    neighbour->AddAttack(value, slot);
    // The attack as it stands: the gain lands when its fly text arrives.
    if (logName) {
      Engine::Log::Info(Engine::LineText<>() << logName << "被动技能：" << Name(*neighbour) << "攻击力+" << value
                                             << "，当前攻击力：" << neighbour->TotalAttack());
    }
  }
}

UnitList CountTowardsThreshold(UnitId kind, int add, int (*threshold)(const UnitActor&), std::string_view countLine,
                               const char* reachedLine) {
  UnitList reached;
  for (const std::shared_ptr<UnitActor>& unit : UnitsOf(kind)) {
    const int limit = threshold(*unit);
    unit->extraData = Saturating::Add(unit->extraData, add);
    Engine::Log::Info(Engine::LineText<>() << countLine << unit->extraData << "/" << limit);
    if (unit->extraData < limit) continue;
    // The surplus is dropped: with a limit of 5, a count of 4 plus 3 reaches 7, marks the unit
    // once and restarts at 0.
    unit->extraData = 0;
    reached.push_back(unit);
    Engine::Log::Info(reachedLine);
  }
  return reached;
}

Engine::Ref<Engine::Node> SlotNode(const BattleManager& battle, int place) {
  UnitManager* board = battle.unitManager.Get();
  UnitSlot* slot = board ? board->GetUnitSlot(place) : nullptr;
  return Engine::Ref<Engine::Node>(slot ? slot->GetNode() : nullptr);
}

Engine::Task<void> StrikeInTurn(std::shared_ptr<BattleManager> battle, UnitList units) {
  co_await Engine::BindTo(battle.get());
  for (const std::shared_ptr<UnitActor>& unit : units) {
    // Checked right before each strike, since an earlier one may have removed the unit.
    if (!OnBoard(unit)) continue;
    Engine::Task<void> strike = battle->AtttackToEnemy(unit);
    co_await strike;
  }
}

const std::string& Name(const UnitActor& unit) {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string unknown = "?";
  return unit.oneUnit ? unit.oneUnit->showName : unknown;
}

}  // namespace BattleWheel
