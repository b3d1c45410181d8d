#pragma once
// The board walks that the battle's passives, debuffs and extra rounds share: the units of a kind on
// the wheel (places 0-15, in slot order, empty places skipped; the bench is never walked), the
// places around a wheel slot, and the start of a fly text at a board place.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Game/State/UnitId.h"
#include "engine/core/Blocks.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"

class BattleManager;
class PlayerDB;
class UnitActor;

namespace BattleWheel {

// The units a walk finds. Passives and debuffs walk the wheel at every hit, so the lists' storage
// comes from the engine's block free lists rather than the heap.
using UnitList = std::vector<std::shared_ptr<UnitActor>, Engine::BlockAllocator<std::shared_ptr<UnitActor>>>;

// The run's player record, or null without a run.
std::shared_ptr<PlayerDB> Player();
// The unit on a board place 0-19 now, or null.
std::shared_ptr<UnitActor> UnitAt(int place);
bool Is(const UnitActor* unit, UnitId id);
// Whether a wheel slot 0-15 is open.
bool IsOpen(int slot);
// Every unit of a kind on the wheel now, in slot order.
UnitList UnitsOf(UnitId id);
// Whether the unit still stands on the board, at its place.
bool OnBoard(const std::shared_ptr<UnitActor>& unit);
// The units on the two ring neighbours of a wheel slot, the previous one first; empty ones skipped.
UnitList Neighbours(int slot);
// Every unit on the two ring neighbours of `slot` gains `value` for good, flown from `slot`; with a
// `logName`, one line per neighbour: "<logName>被动技能：<name>攻击力+<value>，当前攻击力：<attack>".
void RaiseNeighbours(int slot, int value, const char* logName);
// A threshold counter: every unit of `kind` on the wheel counts `add` (its line is `countLine`
// followed by "<counter>/<threshold>"); those that reach their threshold start again from 0 (the
// excess dropped), write `reachedLine` and are answered, in slot order, to act after the walk.
UnitList CountTowardsThreshold(UnitId kind, int add, int (*threshold)(const UnitActor&), std::string_view countLine,
                               const char* reachedLine);
// The slot view of a board place, where fly texts about its unit start (null without one).
Engine::Ref<Engine::Node> SlotNode(const BattleManager& battle, int place);
// Every unit of the list that still stands on the board strikes once (the basic attack), one after
// another, in list order; a unit sold or consumed since it was listed does not strike.
Engine::Task<void> StrikeInTurn(std::shared_ptr<BattleManager> battle, UnitList units);
// The unit's shown name ("?" without a catalogue record), as the catalogue holds it.
const std::string& Name(const UnitActor& unit);

}  // namespace BattleWheel
