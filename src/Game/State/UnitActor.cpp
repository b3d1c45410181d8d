/*
 * Holds a board unit's attack and shows its changes. Toast changes take effect at once, flown ones
 * after the flight, and both end in ApplyAttack, which adds the value and redraws the slot if the
 * unit still stands there.
 */
#include "Game/State/UnitActor.h"

#include <exception>
#include <string>

#include "Game/Effects/FloatingMgr.h"
#include "Game/Effects/ToastMgr.h"
#include "Game/State/GameLogic.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/Saturating.h"
#include "engine/core/Random.h"

UnitActor::UnitActor(int posIndex, std::shared_ptr<const OneUnit> oneUnit, int star, UnitOrigin origin)
    : posIndex(posIndex), oneUnit(std::move(oneUnit)), star(star) {
  int count = (star == 1 || star == 2) ? star : Engine::Random::Range(3, 5);
  originDetail = UnitOriginDetail(origin, count);
  // The parameter was moved from, so the member is read. The 64-bit type keeps the product from
  // overflowing an int; base attack 10 at star 2 gives 20.
  int64_t attack = this->oneUnit ? this->oneUnit->attack : 0;
  _totalAttack = attack * count;
}

// Going from 30 to 12 toasts -18, and the toast form already adds it. The assignment matters when
// the difference was clipped.
void UnitActor::SetTotalAttack(int64_t attackValue) {
  // A difference beyond the 64-bit range is shown at its bound, and the attack still becomes the value.
  if (ToastAndApply(Saturating::Sub(attackValue, _totalAttack))) _totalAttack = attackValue;
}

void UnitActor::AddAttack(int64_t addValue) { ShowAttackToast(addValue); }

void UnitActor::AddAttack(int64_t addValue, int sourceIndex) {
  if (addValue == 0) return;
  ShowFlyAttackText(addValue, sourceIndex);
}

void UnitActor::ShowFlyAttackText(int64_t attackValue, int sourceIndex) {
  FlyAttack(attackValue, sourceIndex).Forget();
}

Engine::Task<void> UnitActor::FlyAttack(int64_t attackValue, int sourceIndex) {
  // Holds the actor alive across the wait, even if the board drops it; the actor must therefore be
  // owned by a shared_ptr.
  std::shared_ptr<UnitActor> self = shared_from_this();
  Engine::Node* target = LiveScreen::GetSlotNode(self->posIndex);
  if (!target) co_return;
  std::string text = attackValue > 0 ? "+" + std::to_string(attackValue) : std::to_string(attackValue);
  std::exception_ptr failure;
  try {
    Engine::Task<void> flying = FloatingMgr::Instance()->FlyAttackText(LiveScreen::GetSlotNode(sourceIndex),
                                                                       Engine::Vec3{0, 0, 0}, target, text);
    co_await flying;
  } catch (...) {
    // Kept rather than rethrown here, so that a failed flight still applies its value before the
    // error goes on.
    failure = std::current_exception();
  }
  // Applied once, when the flight has ended, whatever way it ended.
  self->ApplyAttack(attackValue);
  if (failure) std::rethrow_exception(failure);
}

void UnitActor::ShowAttackToast(int64_t attackValue) { ToastAndApply(attackValue); }

bool UnitActor::ToastAndApply(int64_t attackValue) {
  Engine::Node* slot = LiveScreen::GetSlotNode(posIndex);
  if (!slot) return false;
  if (attackValue != 0) ToastMgr::Instance()->ShowAttackToast(slot, Engine::Vec3{0, 0.5f, 0}, attackValue).Forget();
  ApplyAttack(attackValue);
  return true;
}

void UnitActor::ApplyAttack(int64_t attackValue) {
  // The attack changes before the board checks, so a unit lifted off during a flight still gains
  // the value.
  _totalAttack = Saturating::Add(_totalAttack, attackValue);
  if (posIndex < 0 || posIndex >= PlayerDB::BoardPlaces) return;
  PlayerDB* player = GameLogic::Instance()->playerDB.get();
  if (!player || static_cast<size_t>(posIndex) >= player->CircleData.size()) return;
  // Another unit may have taken the place meanwhile; its view is left alone.
  if (player->CircleData[static_cast<size_t>(posIndex)].get() != this) return;
  LiveScreen::RefreshUnit(posIndex);
}
