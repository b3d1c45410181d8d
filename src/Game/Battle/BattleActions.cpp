// The unit actions: the dispatch from a unit's kind to its action, the plain attack and the fallback
// action. The kinds' own actions live in BattleManagerActions.cpp, BattleManagerEconomy.cpp and
// BattleManagerExtraRounds.cpp.
#include <utility>

#include "Game/Battle/BattleManager.h"
#include "Game/State/UnitActor.h"
#include "engine/task/Scheduler.h"

// Not a coroutine itself: it picks the handler by the unit's id and hands back that handler's
// task, so the caller awaits the action directly. Most handlers need only the unit. A new kind
// needs a case here, or its units fall through to the fallback action.
Engine::Task<void> BattleManager::ExecuteUnitAttack(std::shared_ptr<UnitActor> unitActor, int slotIndex,
                                                    SlotList fullUnitList) {
  // A missing unit or one without its definition has no id to switch on, so this test must come
  // before the switch. The fallback accepts a null unit.
  if (!unitActor || !unitActor->oneUnit) return DoFallbackAction(std::move(unitActor), slotIndex);
  switch (unitActor->oneUnit->unitId) {
    case UnitId::OracleDisc:
      return DoOracleDisc(unitActor);
    case UnitId::Goldhog:
      return DoGoldhog(unitActor);
    case UnitId::TinyChest:
      return DoTinyChest(unitActor);
    case UnitId::TreasureChest:
      return DoTreasureChest(unitActor);
    case UnitId::GrandChest:
      return DoGrandChest(unitActor);
    case UnitId::ThrowingKnife:
      return DoThrowingKnife(unitActor);
    case UnitId::Dagger:
      return DoDagger(unitActor);
    case UnitId::GroundSpikes:
      return DoGroundSpikes(unitActor);
    case UnitId::SoftWhip:
      return DoSoftWhip(unitActor);
    case UnitId::HookedSickle:
      return DoHookedSickle(unitActor);
    case UnitId::IronFan:
      return DoIronFan(unitActor);
    case UnitId::Crossbow:
      return DoCrossbow(unitActor);
    case UnitId::ButterflyKnife:
      // This handler also receives the slots chosen for the whole spin. The list was passed by
      // value, so it can be moved on.
      return DoButterflyKnife(unitActor, std::move(fullUnitList));
    case UnitId::MeteorHammer:
      return DoMeteorHammer(unitActor);
    case UnitId::Scimitar:
      return DoScimitar(unitActor);
    case UnitId::TwinAxes:
      return DoTwinAxes(unitActor);
    case UnitId::BoneSpear:
      return DoBoneSpear(unitActor);
    case UnitId::BeastShield:
      return DoBeastShield(unitActor);
    case UnitId::TotemAltar:
      return DoTotemAltar(unitActor);
    case UnitId::WarDrum:
      return DoWarDrum(unitActor);
    case UnitId::BlazingFlame:
      return DoBlazingFlame(unitActor);
    case UnitId::SavageFang:
      return DoSavageFang(unitActor);
    case UnitId::DemonMask:
      return DoDemonMask(unitActor);
    case UnitId::MysticGourd:
      return DoMysticGourd(unitActor, slotIndex);
    case UnitId::FireLance:
      return DoFireLance(unitActor);
    case UnitId::JadeDisc:
      return DoJadeDisc(unitActor);
    case UnitId::Cauldron:
      return DoCauldron(unitActor);
    case UnitId::SpiritZither:
      return DoSpiritZither(unitActor);
    case UnitId::IronUmbrella:
      return DoIronUmbrella(unitActor);
    case UnitId::Pagoda:
      return DoPagoda(unitActor);
    case UnitId::DragonCannon:
      return DoDragonCannon(unitActor);
    case UnitId::GearMatrix:
      return DoGearMatrix(unitActor);
    case UnitId::FlyingClaw:
      return DoFlyingClaw(unitActor);
    case UnitId::Wolfbane:
      return DoWolfbane(unitActor);
    case UnitId::RingBlade:
      return DoRingBlade(unitActor);
    case UnitId::Stormfork:
      return DoStormfork(unitActor);
    case UnitId::SunsetBow:
      return DoSunsetBow(unitActor);
    case UnitId::FrostSpear:
      return DoFrostSpear(unitActor);
    case UnitId::HeavenBlade:
      return DoHeavenBlade(unitActor);
    case UnitId::DragonSlayer:
      return DoDragonSlayer(unitActor);
    case UnitId::Flamehammer:
      return DoFlamehammer(unitActor);
    // There is no default label, so a compiler with switch warnings on can point out an enumerator
    // without a case. At run time such an id leaves the switch and gets the fallback, just as None
    // does.
    case UnitId::None:
      break;
  }
  return DoFallbackAction(std::move(unitActor), slotIndex);
}

// One basic lunge, after which the unit's slot light goes out. Unlike the fallback it adds no
// pause and has no minimum attack, so a unit with 0 attack lunges too.
Engine::Task<void> BattleManager::DoPlainAttack(std::shared_ptr<UnitActor> unitActor) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  Engine::Task<void> attack = self->AtttackToEnemy(unitActor);
  co_await attack;
  // The slot is read from the unit after the attack, so the light cleared is the one at its
  // position by then.
  if (unitActor) self->SetBox(unitActor->posIndex, false);
}

// Takes the slot as an argument instead of reading it from the unit, because the unit may be null
// and the light must still go out.
Engine::Task<void> BattleManager::DoFallbackAction(std::shared_ptr<UnitActor> unitActor, int slotIndex) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  // A unit with 3 attack lunges and then pauses; one with 0, or a null unit, only pauses.
  if (unitActor && unitActor->TotalAttack() >= 1) {
    Engine::Task<void> attack = self->AtttackToEnemy(unitActor);
    co_await attack;
  }
  // The same pause as RunEmptySlot uses, so a slot with nothing to do keeps the rhythm of an empty
  // one.
  co_await Engine::Delay(EmptySlotPauseMs);
  self->SetBox(slotIndex, false);
}
