// The economy, summon and transform actions: Goldhog and ThrowingKnife coins, the three chests with
// their relic roll, the Crossbow consuming Goldhogs, the SoftWhip and FireLance summons and the
// MysticGourd growing into a MachinaSect unit; and the random relic grant they share.
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Asset/Loader.h"
#include "Base/Events.h"
#include "Game/Battle/BattleManager.h"
#include "Game/Battle/BattleWheel.h"
#include "Game/Board/GameUI.h"
#include "Game/Board/Unit.h"
#include "Game/Board/UnitManager.h"
#include "Game/Board/UnitSlot.h"
#include "Game/Panels/TopUIManager.h"
#include "Game/State/GameLogic.h"
#include "Game/State/RelicManager.h"
#include "Game/State/UnitActor.h"
#include "Game/State/UnitDetailMgr.h"
#include "Game/State/UnitMap.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

// The gourd is not where the sequence found it, or its place has no view: it stays as it is.
void LogNoGourdAt(int slotIndex) {
  Engine::Log::Warning("葫芦成长失败：位置" + std::to_string(slotIndex) + "没有可变身的葫芦");
}

// A chest's own values and texts.
struct ChestKind {
  int (*goldGain)(const UnitActor&);
  int (*relicChance)(const UnitActor&);
  const char* name;  // as the lines call it
};

constexpr ChestKind kTinyChest{&UnitDetailMgr::TinyChestGoldGain, &UnitDetailMgr::TinyChestRelicChance, "小宝箱"};
constexpr ChestKind kTreasureChest{&UnitDetailMgr::TreasureChestGoldGain, &UnitDetailMgr::TreasureChestRelicChance,
                                   "中宝箱"};
constexpr ChestKind kGrandChest{&UnitDetailMgr::GrandChestGoldGain, &UnitDetailMgr::GrandChestRelicChance, "大宝箱"};

const ChestKind& ChestOf(UnitId id) {
  switch (id) {
    case UnitId::TreasureChest:
      return kTreasureChest;
    case UnitId::GrandChest:
      return kGrandChest;
    default:
      return kTinyChest;
  }
}

}  // namespace

// ---------------------------------------------------------------- coins

Engine::Task<void> BattleManager::DoGoldhog(std::shared_ptr<UnitActor> unitActor) {
  return RunCoinAction(std::move(unitActor), true);
}

Engine::Task<void> BattleManager::DoThrowingKnife(std::shared_ptr<UnitActor> unitActor) {
  return RunCoinAction(std::move(unitActor), false);
}

Engine::Task<void> BattleManager::RunCoinAction(std::shared_ptr<UnitActor> unitActor, bool onlyWithAttack) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  // A Goldhog's catalogue attack is 0: it strikes only once something has raised it.
  if (!onlyWithAttack || unitActor->TotalAttack() >= 1) {
    Engine::Task<void> attack = self->AtttackToEnemy(unitActor);
    co_await attack;
  }
  Engine::Task<void> coins = self->FlyCoinToPlayer(unitActor);
  co_await coins;
  self->SetBox(unitActor->posIndex, false);
}

// ---------------------------------------------------------------- chests

Engine::Task<void> BattleManager::DoTinyChest(std::shared_ptr<UnitActor> unitActor) {
  return RunChest(std::move(unitActor));
}

Engine::Task<void> BattleManager::DoTreasureChest(std::shared_ptr<UnitActor> unitActor) {
  return RunChest(std::move(unitActor));
}

Engine::Task<void> BattleManager::DoGrandChest(std::shared_ptr<UnitActor> unitActor) {
  return RunChest(std::move(unitActor));
}

Engine::Task<void> BattleManager::RunChest(std::shared_ptr<UnitActor> unitActor) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  const ChestKind& kind = ChestOf(unitActor->oneUnit->unitId);
  // The coins and the coin-gain reactions they start come before the roll.
  Engine::Task<void> coins = self->FlyCoinToPlayer(unitActor);
  co_await coins;
  const int gold = kind.goldGain(*unitActor);
  const int chance = kind.relicChance(*unitActor);
  const std::string head = std::string(kind.name) + "开启：" + std::to_string(unitActor->star) + "星" + kind.name +
                           "获得" + std::to_string(gold) + "金币";
  const int roll = Engine::Random::Range(1, 101);
  if (roll <= chance) {
    Engine::Task<void> relic = self->GiveRandomRelic();
    co_await relic;
    Engine::Log::Info(head + "和1个随机遗迹！");
  } else {
    Engine::Log::Info(head + "，遗迹未触发（" + std::to_string(chance) + "%概率）");
  }
  // The chest is used up; no copy of it goes back to the pool.
  const int place = unitActor->posIndex;
  UnitManager* board = self->unitManager.Get();
  if (board && BattleWheel::OnBoard(unitActor)) board->DestroyUnit(place);
  self->SetBox(place, false);
}

// ---------------------------------------------------------------- Crossbow

Engine::Task<void> BattleManager::DoCrossbow(std::shared_ptr<UnitActor> unitActor) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  Engine::Task<void> attack = self->AtttackToEnemy(unitActor);
  co_await attack;
  if (self->TryConsumeGoldhog(*unitActor)) {
    unitActor->extraData += 1;
    if (unitActor->extraData >= RelicManager::ConsumedCount_Threshold) {
      unitActor->extraData = 0;
      Engine::Task<void> relic = self->GiveRandomRelic();
      co_await relic;
    }
  }
  self->SetBox(unitActor->posIndex, false);
}

bool BattleManager::TryConsumeGoldhog(const UnitActor& crossbow) {
  if (UnitManager* board = unitManager.Get()) {
    // Wheel and bench, lowest place first; a Goldhog that cannot be removed is passed over. No
    // copy of it goes back to the pool.
    for (int place = 0; place < PlayerDB::BoardPlaces; ++place) {
      if (!BattleWheel::Is(BattleWheel::UnitAt(place).get(), UnitId::Goldhog) || !board->DestroyUnit(place)) continue;
      Engine::Log::Info("十字弩吞噬了金猪，当前计数: " + std::to_string(crossbow.extraData + 1));
      return true;
    }
  }
  Engine::Log::Info("十字弩没有找到可吞噬的金猪");
  return false;
}

// ---------------------------------------------------------------- the random relic

Engine::Task<void> BattleManager::GiveRandomRelic() {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  std::shared_ptr<PlayerDB> player = BattleWheel::Player();
  if (!player) co_return;
  std::vector<RelicId> candidates;
  for (RelicId id : RelicManager::RelicList()) {
    if (!player->RelicSet.count(id)) candidates.push_back(id);
  }
  if (candidates.empty()) {
    Engine::Log::Info("十字弩无法获得遗迹：已拥有所有遗迹");
    co_return;
  }
  const RelicId relic = candidates[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(candidates.size())))];
  GameUI* screen = GameUI::instance.Get();
  if (TopUIManager* top = screen ? screen->GetTopUIManager() : nullptr) {
    Engine::Task<void> adding = top->AddRelic(relic);
    co_await adding;
  } else if (!player->RelicSet.count(relic)) {
    // Without a top bar the relic is still the player's; only its icon is missing.
    player->RelicData.push_back(relic);
    player->RelicSet.insert(relic);
  }
  Engine::Log::Info("十字弩获得随机遗迹: " + std::string(RelicIdName(relic)));
  RelicManager::OnOneExecute(relic);
}

// ---------------------------------------------------------------- summons

Engine::Task<void> BattleManager::DoSoftWhip(std::shared_ptr<UnitActor> unitActor) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  Engine::Task<void> attack = self->AtttackToEnemy(unitActor);
  co_await attack;
  if (UnitManager* board = self->unitManager.Get()) {
    // With no free place nothing is summoned and nothing is said. A failure of the placement or of
    // the reactions it runs ends only the summon.
    std::string failure;
    try {
      Engine::Task<bool> placing = board->TryPlaceUnit(UnitId::Goldhog, UnitOrigin::Summoned);
      co_await placing;
    } catch (const Engine::TaskCanceled&) {
      throw;
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "unknown exception";
    }
    if (!failure.empty()) Engine::Log::Error("DoSoftWhip: " + failure);
  }
  self->SetBox(unitActor->posIndex, false);
}

Engine::Task<void> BattleManager::DoFireLance(std::shared_ptr<UnitActor> unitActor) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  Engine::Task<void> attack = self->AtttackToEnemy(unitActor);
  co_await attack;
  const int gourdStar = UnitDetailMgr::FireLanceSummonGourdStar(*unitActor);
  bool placed = false;
  if (UnitManager* board = self->unitManager.Get()) {
    Engine::Task<bool> placing = board->TryPlaceUnitWithStar(UnitId::MysticGourd, gourdStar, UnitOrigin::Summoned);
    placed = co_await placing;
  }
  if (placed) {
    Engine::Log::Info("火铳技能：召唤了" + std::to_string(gourdStar) + "星葫芦");
  } else {
    Engine::Log::Info("火铳技能：没有空位置召唤葫芦");
  }
  self->SetBox(unitActor->posIndex, false);
}

// ---------------------------------------------------------------- MysticGourd

std::vector<UnitId> BattleManager::GetMysticSectUnitsExceptGourd() {
  return {UnitId::FireLance,    UnitId::JadeDisc, UnitId::Cauldron,     UnitId::SpiritZither,
          UnitId::IronUmbrella, UnitId::Pagoda,   UnitId::DragonCannon, UnitId::GearMatrix};
}

std::vector<UnitId> BattleManager::GetMysticSectUnitsByQualityRange(int gourdStar) {
  const int maxRank = gourdStar + 1;
  std::vector<UnitId> kept;
  for (UnitId id : GetMysticSectUnitsExceptGourd()) {
    std::shared_ptr<const OneUnit> kind = UnitMap::Find(id);
    if (kind && kind->rank >= 1 && kind->rank <= maxRank) kept.push_back(id);
  }
  Engine::Log::Info("葫芦变身：" + std::to_string(gourdStar) + "星葫芦可选择1-" + std::to_string(maxRank) +
                    "品质的玄宗单位，共" + std::to_string(kept.size()) + "个");
  return kept;
}

Engine::Task<void> BattleManager::DoMysticGourd(std::shared_ptr<UnitActor> unitActor, int slotIndex) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  Engine::Task<void> attack = self->AtttackToEnemy(unitActor);
  co_await attack;
  std::vector<UnitId> candidates = GetMysticSectUnitsByQualityRange(unitActor->star);
  if (!candidates.empty()) {
    const UnitId id = candidates[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(candidates.size())))];
    Engine::Task<void> growing = self->RunGrowGourd(unitActor, slotIndex, id);
    co_await growing;
  }
  self->SetBox(slotIndex, false);
}

Engine::Task<void> BattleManager::RunGrowGourd(std::shared_ptr<UnitActor> gourd, int slotIndex, UnitId id) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  std::shared_ptr<PlayerDB> player = BattleWheel::Player();
  UnitManager* board = self->unitManager.Get();
  std::shared_ptr<const OneUnit> kind = UnitMap::Find(id);
  if (!player || !board || !kind || BattleWheel::UnitAt(slotIndex) != gourd || !board->GetUnitSlot(slotIndex)) {
    LogNoGourdAt(slotIndex);
    co_return;
  }
  // The new unit's view is made before the gourd goes: a growth that cannot stand leaves the gourd,
  // its view and its copies as they were.
  Engine::Task<std::shared_ptr<Engine::Node>> cloning =
      Veltrane::Asset::Singleton<Veltrane::Asset::Loader>::Instance()->Clone_Async(Unit::ResPath);
  std::shared_ptr<Engine::Node> clone = co_await cloning;
  if (!clone || !clone->GetComponent<Unit>()) {
    if (clone) clone->Destroy();
    Engine::Log::Error("葫芦成长失败：" + kind->showName + "的单位视图无法创建，葫芦留在位置" +
                       std::to_string(slotIndex));
    co_return;
  }
  board = self->unitManager.Get();
  if (!board || BattleWheel::UnitAt(slotIndex) != gourd || !board->DestroyUnit(slotIndex)) {
    clone->Destroy();
    LogNoGourdAt(slotIndex);
    co_return;
  }
  // No copy of the gourd goes back to the pool. The new unit goes back on a sale when the gourd
  // itself stood for a copy from the pool; a wholly summoned gourd makes a unit that does not, so a
  // transform never adds a copy the pool did not have.
  const UnitOrigin origin =
      gourd->originDetail.GetRecyclableCount() > 0 ? UnitOrigin::Transformed : UnitOrigin::Summoned;
  auto grown = std::make_shared<UnitActor>(slotIndex, kind, 1, origin);
  GameLogic* logic = self->gameLogic ? self->gameLogic : GameLogic::Instance();
  logic->SetUnitActor(slotIndex, grown, false);
  UnitSlot* slotView = board->GetUnitSlot(slotIndex);
  Engine::Task<void> making = board->CreateUnit(grown, slotView, std::move(clone));
  co_await making;
  slotView = board->GetUnitSlot(slotIndex);
  if (!slotView || !slotView->GetUnit()) {
    // The board went while the view was placed: the place stays empty, so record and view agree.
    if (BattleWheel::OnBoard(grown)) logic->SetUnitActorNull(slotIndex);
    Engine::Log::Error("葫芦成长失败：" + kind->showName + "的单位视图无法创建，位置" + std::to_string(slotIndex) +
                       "留空");
    co_return;
  }
  Base::Events::CircleDataChange::Fire();
  Engine::Log::Info("葫芦成长：" + std::to_string(gourd->star) + "星葫芦变成了1星" + kind->showName + "（品质" +
                    std::to_string(kind->rank) + "，可选范围1-" + std::to_string(gourd->star + 1) + "品质）");
}
