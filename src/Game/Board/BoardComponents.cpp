/*
 * Ties the component and field names that templates use to the classes and members that receive
 * the values. Most fields go straight to a member. The board's two slot lists and the faction
 * number pass through a conversion first, because a template can hold a list of a wrong length or
 * a number out of range.
 */
#include "Game/Board/BoardComponents.h"

#include <vector>

#include "Game/Board/OneFaction.h"
#include "Game/Board/OnePlayer.h"
#include "Game/Board/OtherPlayer.h"
#include "Game/Board/Unit.h"
#include "Game/Board/UnitManager.h"
#include "Game/Board/UnitSlot.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace Veltrane::Game {

namespace {

// Binds a template's list of slot views to a fixed array; a list of another length is an error.
template <size_t N>
void BindSlots(std::array<Engine::Ref<UnitSlot>, N>& out, std::vector<Engine::Ref<UnitSlot>>&& list, const char* name) {
  // A wrong length is reported but does not stop the binding. For N = 4 and a list of 3, the error
  // names 4 and 3, entries 0 to 2 are bound and entry 3 keeps what it held.
  if (list.size() != N) {
    Engine::Log::Error(std::string("UnitManager.") + name + ": expected " + std::to_string(N) + " slot views, found " +
                       std::to_string(list.size()));
  }
  // Both bounds are needed: N stops a longer list from writing past the array, and the list's size
  // stops a shorter one from being read past its end.
  for (size_t i = 0; i < N && i < list.size(); ++i) out[i] = list[i];
}

}  // namespace

void RegisterBoardComponents() {
  using Engine::ComponentRegistry;
  ComponentRegistry::Register<UnitSlot>("UnitSlot").Field("slot", &UnitSlot::slot);
  ComponentRegistry::Register<Unit>("Unit")
      .Field("avatar", &Unit::avatar)
      .Field("starParent", &Unit::starParent)
      .Field("star", &Unit::star)
      .Field("attackParent", &Unit::attackParent)
      .Field("attack", &Unit::attack);
  ComponentRegistry::Register<UnitManager>("UnitManager")
      .Custom<std::vector<Engine::Ref<UnitSlot>>>("unitNodes",
                                                  [](UnitManager& m, std::vector<Engine::Ref<UnitSlot>>&& list) {
                                                    // Position in the template's list becomes the array
                                                    // index, so reordering the list there moves views to
                                                    // other places.
                                                    BindSlots(m.unitNodes, std::move(list), "unitNodes");
                                                  })
      .Custom<std::vector<Engine::Ref<UnitSlot>>>("benchNodes",
                                                  [](UnitManager& m, std::vector<Engine::Ref<UnitSlot>>&& list) {
                                                    BindSlots(m.benchNodes, std::move(list), "benchNodes");
                                                  });
  ComponentRegistry::Register<OneFaction>("OneFaction")
      .Custom<int>("faction",
                   [](OneFaction& f, int&& value) {
                     // Numbers 1 to 5 are cast as they are; 0, 6 or a negative number becomes
                     // None, so the cast never sees a value outside that range.
                     f.faction = value >= 1 && value <= 5 ? static_cast<Faction>(value) : Faction::None;
                   })
      .Field("OneButton", &OneFaction::OneButton);
  ComponentRegistry::Register<OnePlayer>("OnePlayer")
      .Field("avatar", &OnePlayer::avatar)
      .Field("avatarButton", &OnePlayer::avatarButton)
      .Field("bar", &OnePlayer::bar)
      .Field("barLabel", &OnePlayer::barLabel)
      .Field("coinLabel", &OnePlayer::coinLabel)
      .Field("shieldLabel", &OnePlayer::shieldLabel)
      .Field("Damage", &OnePlayer::Damage)
      .Field("DamageLabel", &OnePlayer::DamageLabel);
  ComponentRegistry::Register<OtherPlayer>("OtherPlayer")
      .Field("avatarRoot", &OtherPlayer::avatarRoot)
      .Field("avatarButton", &OtherPlayer::avatarButton)
      .Field("bar", &OtherPlayer::bar)
      .Field("barLabel", &OtherPlayer::barLabel)
      .Field("AttackLabel", &OtherPlayer::AttackLabel)
      .Field("DmgAmp", &OtherPlayer::DmgAmp)
      .Field("DmgAmpLabel", &OtherPlayer::DmgAmpLabel)
      .Field("Damage", &OtherPlayer::Damage)
      .Field("DamageLabel", &OtherPlayer::DamageLabel);
}

}  // namespace Veltrane::Game
