/*
 * Applies the relics' effects at set moments of the game, acting through the player and enemy
 * records and the live screen. Hooks that walk RelicData apply an effect per entry, while those
 * that test RelicSet apply it once however often the relic is listed; Init must have filled that
 * set first. Effects can set off others: AddCoin ends in OnCoinChangeAdd, and damage taken from
 * the sigil leads to OnPlayerIsHurt.
 */
#include "Game/State/RelicManager.h"

#include <cstdint>
#include <memory>
#include <string>

#include "Game/State/GameLogic.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/Matrix.h"
#include "Game/State/RelicMap.h"
#include "Game/State/Saturating.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/task/Scheduler.h"

namespace {

// The shared pointer keeps the record alive for as long as a hook holds it, awaits included. It
// may be null, which the hooks test.
std::shared_ptr<PlayerDB> Player() { return GameLogic::Instance()->playerDB; }

bool Owns(const PlayerDB& player, RelicId id) { return player.RelicSet.count(id) > 0; }

// A battle lost: the first-turn and turn-start hooks do nothing.
bool BattleLost() {
  std::shared_ptr<Matrix> matrix = LiveScreen::GetMatrix();
  return matrix && matrix->IsBattleDefeat();
}

void RaiseHealthMax(PlayerDB& player, int n) {
  // The maximum goes up first because AddHealth caps at it: 100 of 100 raised by 40 becomes 140 of
  // 140, while the other order would heal nothing.
  player.SetHealthMax(Saturating::Add(player.HealthMax(), n));
  player.AddHealth(n);
}

// A toast raise of `value` for every unit on the wheel (places 0-15).
void RaiseWheelUnits(PlayerDB& player, int64_t value) {
  for (int i = 0; i < PlayerDB::WheelSlots && i < static_cast<int>(player.CircleData.size()); ++i) {
    if (const std::shared_ptr<UnitActor>& unit = player.CircleData[i]) unit->AddAttack(value);
  }
}

int MaxHealthGain(RelicId id) {
  switch (id) {
    case RelicId::GinsengFruit:
      return 40;
    case RelicId::HealthPill:
      return 60;
    case RelicId::LongevityPill:
      return 80;
    case RelicId::MinorPill:
      return 20;
    default:
      // 0 tells OnOneExecute that the relic has no one-time health gain.
      return 0;
  }
}

}  // namespace

void RelicManager::Init() {
  if (std::shared_ptr<PlayerDB> player = Player()) {
    // Adds to RelicSet without clearing it, so relics already in the set stay.
    for (RelicId id : player->RelicData) player->RelicSet.insert(id);
  }
  MainPlayerHurtCount = 0;
}

void RelicManager::ExecuteOnlyOnce() {
  std::shared_ptr<PlayerDB> player = Player();
  if (!player) return;
  // Walks a copy, so a listener that changes RelicData during an effect cannot invalidate the
  // loop. The other hooks that walk the list do the same.
  const std::vector<RelicId> owned = player->RelicData;
  for (RelicId id : owned) OnOneExecute(id);
}

void RelicManager::OnOneExecute(RelicId relicId) {
  std::shared_ptr<PlayerDB> player = Player();
  // The player's ExecuteOnceSet makes repeated calls harmless: a relic listed twice, or run again
  // later, still pays once per record.
  if (!player || player->ExecuteOnceSet.count(relicId)) return;
  if (relicId == RelicId::Order) {
    player->SetBaseLinkData(Saturating::Add(player->BaseLinkData(), 1));
    player->ExecuteOnceSet.insert(relicId);
    return;
  }
  if (int gain = MaxHealthGain(relicId); gain > 0) {
    RaiseHealthMax(*player, gain);
    player->ExecuteOnceSet.insert(relicId);
  }
}

void RelicManager::OnFirstTurnStart() {
  std::shared_ptr<PlayerDB> player = Player();
  if (!player || BattleLost()) return;
  std::shared_ptr<EnemyDB> enemy = GameLogic::Instance()->enemyDB;
  const std::vector<RelicId> owned = player->RelicData;
  for (RelicId id : owned) {
    switch (id) {
      case RelicId::Chariot: {
        const int before = player->BaseLinkData();
        player->SetBaseLinkData(Saturating::Add(before, 3));
        // Records the difference really made instead of 3, since the addition may saturate;
        // OnFirstTurnEnd then takes back exactly that. The sum grows with each Chariot entry.
        player->chariotLinks = Saturating::Add(player->chariotLinks, player->BaseLinkData() - before);
        break;
      }
      case RelicId::MedicinalWine:
        player->AddHealth(10);
        break;
      case RelicId::Guillotine:
        if (enemy) {
          // 20 % of the current health, taken in single precision and truncated.
          float fifth = static_cast<float>(enemy->Health()) * 0.2f;
          // An enemy with 42 health loses 8, and one with 4 loses nothing.
          enemy->SubHealth(Saturating::FromFloat<int32_t>(fifth));
        }
        break;
      case RelicId::Armor:
        player->AddShield(15);
        break;
      case RelicId::BattleFlag:
        if (enemy) {
          enemy->SetDmgAmp(Saturating::Add(enemy->DmgAmp(), 20));
          Engine::Log::Info("BattleFlag遗迹触发：战斗开始，敌人受到伤害提升+20%");
        }
        break;
      default:
        break;
    }
  }
}

void RelicManager::OnFirstTurnEnd() {
  std::shared_ptr<PlayerDB> player = Player();
  if (!player) return;
  // Only what this level's start added: a Chariot gained during the turn, or owned while the battle
  // was lost at the start, added nothing.
  if (player->chariotLinks == 0) return;
  const int added = player->chariotLinks;
  // Cleared before the link event fires, so a second or nested call takes nothing back again. A
  // lost battle is not tested here, so the links are removed after a defeat as well.
  player->chariotLinks = 0;
  player->SetBaseLinkData(Saturating::Sub(player->BaseLinkData(), added));
}

Engine::Task<void> RelicManager::OnTurnStart() {
  std::shared_ptr<PlayerDB> player = Player();
  if (!player || BattleLost()) co_return;
  // The sigil comes first, so its damage is worked out before this turn's heal and shield are
  // added.
  if (Owns(*player, RelicId::HolySigil)) {
    Engine::Task<void> sigil = OnHolySigil();
    co_await sigil;
  }
  if (Owns(*player, RelicId::Potion)) player->AddHealth(8);
  if (Owns(*player, RelicId::CopperBell)) {
    Engine::Task<void> coins = player->AddCoin(1);
    co_await coins;
  }
  if (Owns(*player, RelicId::Helmet)) player->AddShield(3);
  if (Owns(*player, RelicId::BattleMap)) {
    // Fetched after the awaits above, so it is the enemy present now.
    if (std::shared_ptr<EnemyDB> enemy = GameLogic::Instance()->enemyDB) {
      enemy->SetAttack(Saturating::Sub(enemy->Attack(), 5));
      Engine::Log::Info("BattleMap遗迹触发：回合开始，敌人攻击力-5");
    }
  }
}

Engine::Task<void> RelicManager::OnHolySigil() {
  std::shared_ptr<PlayerDB> player = Player();
  if (!player) co_return;
  int64_t total = static_cast<int64_t>(player->Health()) + player->Shield();
  // Half of health plus shield, rounded up, with the sum taken in 64 bits so it cannot overflow.
  // Health 10 and shield 5 give 15 and a damage of 8: the shield takes 5 and health drops to 7. At
  // health 1 without a shield the damage is 1, which is a defeat.
  int damage = Saturating::ToInt(total - total / 2);
  int hurt = player->TakeDamage(damage);
  // Damage fully absorbed by the shield is no hurt and sets off no reactions. Otherwise the
  // passives and then the relics finish before the units below are raised.
  if (hurt >= 1) {
    Engine::Task<void> passives = LiveScreen::OnPlayerIsHurt(hurt);
    co_await passives;
    Engine::Task<void> relics = OnPlayerIsHurt(hurt);
    co_await relics;
  }
  for (int i = 0; i < PlayerDB::WheelSlots && i < static_cast<int>(player->CircleData.size()); ++i) {
    // Holds its own reference, so the unit outlives a change of the board during AddAttack.
    std::shared_ptr<UnitActor> unit = player->CircleData[i];
    if (!unit) continue;
    // 0 stands for not yet stored, so a later sigil keeps the attack from before the first raise.
    if (unit->originalAttack == 0) unit->originalAttack = unit->TotalAttack();
    // The unit gains its own current total, so an attack of 6 gets 6 more.
    unit->AddAttack(unit->TotalAttack());
  }
}

void RelicManager::OnOnePKStart() {
  std::shared_ptr<PlayerDB> player = Player();
  if (!player) return;
  const std::vector<RelicId> owned = player->RelicData;
  for (RelicId id : owned) {
    // Heals 3 for each Salve in the list.
    if (id == RelicId::Salve) player->AddHealth(3);
  }
}

void RelicManager::OnOnePKEnd() {
  std::shared_ptr<PlayerDB> player = Player();
  if (!player) return;
  const std::vector<RelicId> owned = player->RelicData;
  for (RelicId id : owned) {
    // The random number is drawn only for a WarManual, with a 15 % chance for each entry.
    if (id != RelicId::WarManual || !(Engine::Random::Value() < 0.15f)) continue;
    Engine::Log::Info("WarManual触发：再次旋转！");
    // Not awaited, unlike the Scroll's spin in OnPlayerIsHurt.
    LiveScreen::AutoPKByRelic();
  }
}

Engine::Task<void> RelicManager::OnPlayerIsHurt(int hurtValue) {
  std::shared_ptr<PlayerDB> player = Player();
  if (!player) co_return;
  if (Owns(*player, RelicId::CopperZhu)) {
    ++MainPlayerHurtCount;
    // Hurts count only while CopperZhu is owned; the 4th, 8th and so on pay 2 coins.
    if (MainPlayerHurtCount % 4 == 0) {
      Engine::Task<void> coins = player->AddCoin(2);
      co_await coins;
    }
  }
  // Both thresholds are strict: a hurt of 30 does nothing, 31 raises the maximum and health by 5,
  // and 51 can also start the Scroll's spin.
  if (hurtValue > 30 && Owns(*player, RelicId::Peach)) RaiseHealthMax(*player, 5);
  if (hurtValue > 50 && Owns(*player, RelicId::Scroll)) {
    Engine::Task<void> spin = LiveScreen::AutoPKByRelicWait();
    co_await spin;
  }
}

Engine::Task<void> RelicManager::OnCoinChangeAdd() {
  // Called at the end of PlayerDB::AddCoin, so the coins from CopperBell and CopperZhu bring this
  // shield too.
  if (std::shared_ptr<PlayerDB> player = Player(); player && Owns(*player, RelicId::LightArmor)) player->AddShield(2);
  // Every coin gain completes at least one frame update after its coin event.
  co_await Engine::NextFrame();
}

void RelicManager::OnUnitBought() {
  std::shared_ptr<PlayerDB> player = Player();
  if (player && Owns(*player, RelicId::WarNotice)) player->AddHealth(4);
}

void RelicManager::OnUnitSummoned() {
  std::shared_ptr<PlayerDB> player = Player();
  if (!player) return;
  if (Owns(*player, RelicId::Horn)) player->AddHealth(4);
  if (Owns(*player, RelicId::Whetstone)) OnWhetstone();
}

void RelicManager::OnWhetstone() {
  std::shared_ptr<PlayerDB> player = Player();
  if (!player) return;
  // Applies to the units on the wheel at this moment, the summoned one included if it has already
  // been placed there.
  RaiseWheelUnits(*player, 2);
  Engine::Log::Info("Whetstone 遗迹触发：召唤单位，轮盘内单位攻击力+2");
}

void RelicManager::OnUnitUpgrade() {
  std::shared_ptr<PlayerDB> player = Player();
  if (!player || !Owns(*player, RelicId::WarBoots)) return;
  player->AddShield(3);
  Engine::Log::Info("WarBoots遗迹触发：单位升级，+3护盾");
}

void RelicManager::OnUnitSold(int unitStar) {
  std::shared_ptr<PlayerDB> player = Player();
  if (!player) return;
  if (Owns(*player, RelicId::Gauze)) player->AddHealth(4);
  // Exactly 3 stars count, no other number. The sold unit is raised too if it still stands on the
  // wheel.
  if (unitStar == 3 && Owns(*player, RelicId::TigerTally)) {
    RaiseWheelUnits(*player, 5);
    Engine::Log::Info("TigerTally遗迹触发：出售3星单位，轮盘内单位攻击力+5");
  }
}

bool RelicManager::IsShopRefreshFree() {
  std::shared_ptr<PlayerDB> player = Player();
  // Without the relic the live screen is not asked at all.
  if (!player || !Owns(*player, RelicId::FreeToken)) return false;
  return LiveScreen::IsFirstRefreshThisTurn();
}

const std::vector<RelicId>& RelicManager::RelicList() {
  // Fetched from RelicMap once; later calls return the same list, and the reference stays valid.
  static const std::vector<RelicId> list = RelicMap::GetAllRelicIds();
  return list;
}
