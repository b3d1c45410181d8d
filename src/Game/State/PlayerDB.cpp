/*
 * Holds the numbers of a run and announces their changes. Gains and losses show their toast and
 * sound first, then go through a setter that stores the new value before firing its event, so a
 * listener that reads the record back sees the new state. The live screen's Matrix decides whether
 * health may still change, and health falling to 0 starts the battle-end check.
 */
#include "Game/State/PlayerDB.h"

#include <algorithm>
#include <utility>

#include "Base/Events.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Effects/ToastMgr.h"
#include "Game/State/GameSettlement.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/Matrix.h"
#include "Game/State/RelicManager.h"
#include "Game/State/Saturating.h"
#include "engine/core/Random.h"

namespace {

// Where the player's icon toasts rise from: half the hero card's height above its origin.
const Engine::Vec3 kHeroToastStart{0, 287 * 0.5f, 0};

// Fisher-Yates from the end, on the global random generator.
template <class List>
void Shuffle(List& list) {
  // Counting in int makes an empty list start at -1 and skip the loop, where an unsigned size
  // would wrap.
  for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
    int j = Engine::Random::Range(0, i + 1);
    std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
  }
}

}  // namespace

PlayerDB::PlayerDB(::PlayerOccupation playerOccupation, int health, int healthMax, int coin, int shield, int levelId,
                   int totalScore, std::vector<bool> circleGrids, Board circleData, std::vector<RelicId> relicData) {
  MaxReviveCount = 3;
  PlayerOccupation = playerOccupation;
  // The fields start at 0, so a starting health of 0 counts as no change: it fires no event and
  // starts no battle-end check.
  SetHealth(health);
  SetHealthMax(healthMax);
  SetCoin(coin);
  SetShield(shield);
  LevelId = levelId;
  TotalScore = totalScore;
  CircleGrids = std::move(circleGrids);
  // A short list is padded with locked slots and a longer one is cut.
  CircleGrids.resize(WheelSlots, false);
  CircleData = std::move(circleData);
  CircleData.resize(BoardPlaces);
  RelicData = std::move(relicData);
  SetBaseLinkData(1);
  // Counted after the resize, so padded slots are included: 6 open flags give a lockCount of 10.
  lockCount = static_cast<int>(std::count(CircleGrids.begin(), CircleGrids.end(), false));
}

// ---- health and shield ----

void PlayerDB::SetHealth(int value) {
  int previous = _health;
  _health = value;
  // Setting 0 again stops here, so one defeat does not start the check twice.
  if (previous == value) return;
  Base::Events::HealthChange::Fire(previous, value);
  if (value <= 0) GameSettlement::Check(false).Forget();
}

void PlayerDB::AddHealth(int addValue) {
  std::shared_ptr<Matrix> matrix = LiveScreen::GetMatrix();
  // Without a live screen there is no Matrix and the change goes through.
  if (matrix && matrix->IsBattleDefeat()) return;
  if (addValue > 0) {
    ShowHealthToast(addValue);
    AudioManager::Instance()->PlayHealthAddSound().Forget();
  }
  // At 95 of 100, a gain of 10 ends at 100 although the toast shows 10. The sum saturates before
  // the cap, since a wrapped negative sum would slip under it.
  SetHealth(std::min(Saturating::Add(_health, addValue), _healthMax));
}

void PlayerDB::SubHealth(int subValue) {
  std::shared_ptr<Matrix> matrix = LiveScreen::GetMatrix();
  // Stricter than AddHealth: a victory blocks losses too, while healing is refused only after a
  // defeat.
  if (matrix && matrix->isBattleEnded) return;
  if (subValue > 0) ShowHealthToast(-subValue);
  SetHealth(std::max(Saturating::Sub(_health, subValue), 0));
}

int PlayerDB::TakeDamage(int damageValue) {
  std::shared_ptr<Matrix> matrix = LiveScreen::GetMatrix();
  // SubShield has no such check of its own, so without this one the shield would still shrink
  // after the battle's end.
  if (matrix && matrix->isBattleEnded) return 0;
  if (_shield >= damageValue) {
    SubShield(damageValue);
    return 0;
  }
  // Shield 5 against damage 12 loses all 5, health loses 7 and 7 is returned. The return value is
  // not cut to the health that was left.
  int shield = _shield;
  int hurt = Saturating::Sub(damageValue, shield);
  SubShield(shield);
  SubHealth(hurt);
  return hurt;
}

void PlayerDB::SetHealthMax(int value) {
  int previous = _healthMax;
  _healthMax = value;
  // Fires even when the value is unchanged, unlike SetHealth, and leaves the current health alone.
  Base::Events::HealthMaxChange::Fire(previous, value);
}

void PlayerDB::AddHealthMax(int addValue) { SetHealthMax(Saturating::Add(_healthMax, addValue)); }

void PlayerDB::SetShield(int value) {
  int previous = _shield;
  _shield = value;
  Base::Events::ShieldChange::Fire(previous, value);
}

void PlayerDB::AddShield(int addValue) {
  if (addValue > 0) {
    ShowShieldToast(addValue);
    AudioManager::Instance()->PlayShieldAddSound().Forget();
  }
  SetShield(Saturating::Add(_shield, addValue));
}

void PlayerDB::SubShield(int subValue) {
  if (subValue > 0) ShowShieldToast(-subValue);
  SetShield(std::max(Saturating::Sub(_shield, subValue), 0));
}

// ---- coins ----

void PlayerDB::SetCoin(int newCoin) {
  int previous = _coin;
  _coin = newCoin;
  Base::Events::CoinChange::Fire(previous, newCoin);
}

Engine::Task<void> PlayerDB::AddCoin(int addValue) {
  // Keeps the record alive over the awaits below; the record must already be owned by a
  // shared_ptr.
  std::shared_ptr<PlayerDB> self = shared_from_this();
  if (addValue > 0) {
    self->ShowCoinToast(addValue);
    Engine::Task<void> sound = AudioManager::Instance()->PlayCoinAddSound();
    co_await sound;
  }
  // Read after the sound, because coins may change during that wait. With 10 coins, a gain of 5
  // and a spend of 3 meanwhile, the result is 7 + 5 = 12; an earlier reading would undo the spend.
  int previous = self->_coin;
  self->SetCoin(Saturating::Add(previous, addValue));
  Engine::Task<void> passives = Base::Events::CoinChangeAdd::FireAsync(previous, self->_coin);
  co_await passives;
  Engine::Task<void> relics = RelicManager::OnCoinChangeAdd();
  co_await relics;
}

void PlayerDB::SubCoin(int subValue) {
  if (subValue > 0) {
    ShowCoinToast(-subValue);
    AudioManager::Instance()->PlayCoinSpendSound().Forget();
  }
  // Spending more than is held leaves 0 and reports nothing, so affordability has to be checked
  // before the call.
  SetCoin(std::max(Saturating::Sub(_coin, subValue), 0));
}

void PlayerDB::AddScore(int addScore) { TotalScore = Saturating::Add(TotalScore, addScore); }

// ---- link count and selections ----

void PlayerDB::SetBaseLinkData(int value) {
  _baseLinkData = value;
  Base::Events::LinkDataChange::Fire();
}

PlayerDB::FactionCounts PlayerDB::GetFaction2UnitIdDic() const {
  FactionCounts counts;
  for (size_t i = 0; i < WheelSlots && i < CircleData.size(); ++i) {
    const std::shared_ptr<UnitActor>& unit = CircleData[i];
    if (!unit || !unit->oneUnit) continue;
    // Entries arise only here, so each listed kind has a count of at least 1 and the size of the
    // inner map is the number of distinct kinds.
    counts[unit->oneUnit->faction][unit->oneUnit->unitId] += 1;
  }
  return counts;
}

int PlayerDB::CalculateLinkData(const FactionCounts& faction2UnitIdDic) const {
  int link = _baseLinkData;
  for (const auto& [faction, kinds] : faction2UnitIdDic) {
    // Whole division within one faction, with copies of a kind counted once. Base 1 with factions
    // of 7 and 5 kinds gives 3; two factions of 4 kinds add nothing.
    link = Saturating::Add(link, static_cast<int>(kinds.size() / 5));
  }
  return link;
}

SlotList PlayerDB::SelectUnitList(int count) {
  SlotList open;
  open.reserve(WheelSlots);
  for (int i = 0; i < WheelSlots && i < static_cast<int>(CircleGrids.size()); ++i) {
    if (CircleGrids[static_cast<size_t>(i)]) open.push_back(i);
  }
  Shuffle(open);
  // The sign is tested before the cast, as a negative count would turn into a huge size_t.
  size_t take = count <= 0 ? 0 : std::min(static_cast<size_t>(count), open.size());
  open.resize(take);
  return open;
}

std::vector<int> PlayerDB::SelectLockOpenList() {
  std::vector<int> locked;
  for (int i = 0; i < WheelSlots && i < static_cast<int>(CircleGrids.size()); ++i) {
    if (!CircleGrids[static_cast<size_t>(i)]) locked.push_back(i);
  }
  Shuffle(locked);
  if (locked.size() > 2) locked.resize(2);
  for (int slot : locked) {
    CircleGrids[static_cast<size_t>(slot)] = true;
    // The flag and lockCount change together, so the count keeps matching the locked slots; the
    // caller gets slots that are already open. With nothing locked the list is empty.
    lockCount -= 1;
  }
  return locked;
}

// ---- toasts ----

void PlayerDB::ShowHealthToast(int value) {
  if (Engine::Node* hero = LiveScreen::GetHeroNode()) {
    ToastMgr::Instance()->ShowHealthToast(hero, kHeroToastStart, value).Forget();
  }
}

void PlayerDB::ShowCoinToast(int value) {
  if (Engine::Node* hero = LiveScreen::GetHeroNode()) {
    ToastMgr::Instance()->ShowCoinToast(hero, kHeroToastStart, value).Forget();
  }
}

void PlayerDB::ShowShieldToast(int value) {
  if (Engine::Node* hero = LiveScreen::GetHeroNode()) {
    ToastMgr::Instance()->ShowShieldToast(hero, kHeroToastStart, value).Forget();
  }
}
