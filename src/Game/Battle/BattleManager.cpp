/*
 * Drives a battle from the spin to the result screen. A spin fixes a list of slots, walks the
 * light around the wheel to each of them, then lets the units there act in the same order, with
 * basic hits going through a lunge to the enemy's health. The records in GameLogic and the live
 * Matrix are shared with the rest of the game and can change during any wait, so the steps check
 * again whether the battle has ended. The end of a level is handed to the result panel under a
 * flag in the Matrix, with retries if the panel fails to open.
 */
#include "Game/Battle/BattleManager.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "Asset/Singleton.h"
#include "Base/Duration.h"
#include "Base/Events.h"
#include "Game/Board/GameUI.h"
#include "Game/Board/OnePlayer.h"
#include "Game/Board/OtherPlayer.h"
#include "Game/Board/Unit.h"
#include "Game/Board/UnitManager.h"
#include "Game/Board/UnitSlot.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Effects/ToastMgr.h"
#include "Game/Panels/ResultUI.h"
#include "Game/Shop/ShopManager.h"
#include "Game/State/GameLogic.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/Matrix.h"
#include "Game/State/OneMapDict.h"
#include "Game/State/RelicManager.h"
#include "Game/State/Saturating.h"
#include "Main/Main.h"
#include "engine/core/Log.h"
#include "engine/task/Scheduler.h"

namespace {

using Veltrane::Asset::Singleton;

// Runs a step when the scope ends, however it ends.
template <class F>
struct OnExit {
  // In a coroutine this also runs when the frame is destroyed while suspended. The step must not
  // throw, because it is called from a destructor.
  F fn;
  ~OnExit() { fn(); }
};
// Lets the guard be written as OnExit name{lambda}; a lambda's type cannot be spelled out as the
// template argument.
template <class F>
OnExit(F) -> OnExit<F>;

// A failed result hand-off asks the battle-end decision again this often, at most this many times.
constexpr int kResultRetryDelayMs = 1000;
constexpr int kResultRetries = 3;

AudioManager& Audio() { return *Singleton<AudioManager>::Instance(); }

// Null while there is no Main; RunShowResult treats that as a failed opening.
std::shared_ptr<Veltrane::UIPanelStack> Panels() {
  Veltrane::Main* main = Veltrane::Main::Instance();
  return main ? main->PanelStack : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- set-up

void BattleManager::Init(GameLogic* logic, UnitManager* manager) {
  gameLogic = logic;
  unitManager = manager;
  // Init may be called again with other objects: the pointers are replaced but the listener is
  // added once, so a coin gain is not handled twice.
  if (!listening_) {
    Base::Events::CoinChangeAdd::AddListener(this, &BattleManager::OnCoinChangeAdd);
    listening_ = true;
  }
}

void BattleManager::OnDestroy() {
  if (listening_) Base::Events::CoinChangeAdd::RemoveListener(this, &BattleManager::OnCoinChangeAdd);
  listening_ = false;
}

void BattleManager::SetExtraAttackRound(bool value) {
  if (value)
    isExtraAttackRound.Begin();
  else
    isExtraAttackRound.Clear();
}

std::shared_ptr<Matrix> BattleManager::LiveMatrix() { return LiveScreen::GetMatrix(); }

void BattleManager::SetBox(int slot, bool active) {
  if (UnitManager* board = unitManager.Get()) board->SetBoxActive(slot, active);
}

// ---------------------------------------------------------------- one spin

Engine::Task<void> BattleManager::StartBattle() {
  // The coroutine holds a shared reference to its own manager, so the object outlives the waits
  // below even if its node is destroyed.
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  self->ClearSaleUI();
  if (UnitManager* board = self->unitManager.Get()) board->ClearBox();
  // Chosen once, before the walk, so the slots that light up are exactly the ones that act. Which
  // unit stands in them is read only when their turn comes.
  SlotList selection = self->SelectUnitList();
  Engine::Task<void> walk = self->ExecuteCircleAnimation(selection);
  co_await walk;
  // Fetched after the walk, since the battle may have ended or been replaced in the meantime; then
  // no unit acts.
  std::shared_ptr<Matrix> matrix = LiveMatrix();
  if (matrix && !matrix->isBattleEnded) {
    Engine::Task<void> attacks = self->ExecuteUnitAttackSequence(selection);
    co_await attacks;
  }
}

SlotList BattleManager::SelectUnitList() {
  GameLogic* logic = gameLogic ? gameLogic : GameLogic::Instance();
  std::shared_ptr<PlayerDB> player = logic->playerDB;
  if (!player) return {};
  return player->SelectUnitList(player->CalculateLinkData(player->GetFaction2UnitIdDic()));
}

void BattleManager::ClearSaleUI() {
  // The shop's rule: every open unit popup closes while the popup flag is set.
  GameUI* screen = GameUI::instance.Get();
  if (ShopManager* shop = screen ? screen->shopManager.Get() : nullptr) shop->ClearSaleUI();
}

// Gives more laps the fewer slots are open. Locked slots cost no time in the walk, so this keeps
// its length roughly even: on a wheel of 12 with 8 locked, 12 / 4 gives 3 laps of 4 lit steps.
// With no slot open the divisor falls back to the full wheel, which gives 1 lap and avoids a
// division by zero.
int BattleManager::GetCircleCount() const {
  GameLogic* logic = gameLogic ? gameLogic : GameLogic::Instance();
  const int locked = logic->playerDB ? logic->playerDB->lockCount : 0;
  const int open = PlayerDB::WheelSlots - locked;
  return PlayerDB::WheelSlots / (open > 0 ? open : PlayerDB::WheelSlots);
}

Engine::Task<void> BattleManager::ExecuteCircleAnimation(SlotList unitList) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  for (size_t i = 0; i < unitList.size(); ++i) {
    // The first segment starts at slot 0 and includes the laps; later ones go on from the previous
    // choice without any. For the list 5, 2 the light runs its laps, goes from 0 to 5, then from 5
    // past the end of the wheel to 2.
    const int start = i == 0 ? 0 : unitList[i - 1];
    const int laps = i == 0 ? self->GetCircleCount() : 0;
    Engine::Task<void> segment = self->DoCircleAround(start, unitList[i], laps);
    co_await segment;
  }
}

Engine::Task<void> BattleManager::DoCircleAround(int startSlot, int endSlot, int circleCount) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  // The loops below end only when the slot equals the start or the end. A number outside the wheel
  // would never be reached, and the walk would not stop.
  if (startSlot < 0 || startSlot >= PlayerDB::WheelSlots || endSlot < 0 || endSlot >= PlayerDB::WheelSlots) {
    Engine::Log::Error("转盘动画的格子超出范围：" + std::to_string(startSlot) + " -> " + std::to_string(endSlot));
    co_return;
  }
  int slot = startSlot;
  while (circleCount > 0) {
    Engine::Task<int> step = self->DoOneStep(slot);
    slot = co_await step;
    // A lap is complete when the light is back where this segment began.
    if (slot == startSlot) --circleCount;
  }
  // Steps before it tests, so an end equal to the start means one full turn and not zero steps. On
  // a wheel of 12, going from 10 to 2 passes 10, 11, 0 and 1, and then 2 is lit below.
  do {
    Engine::Task<int> step = self->DoOneStep(slot);
    slot = co_await step;
  } while (slot != endSlot);
  // The chosen slot stays lit after the walk; the unit's action or RunEmptySlot puts it out later.
  self->SetBox(endSlot, true);
}

// Flashes the given slot, not the next one, and returns the slot after it, wrapping from the last
// to 0.
Engine::Task<int> BattleManager::DoOneStep(int slot) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  const int next = slot + 1 >= PlayerDB::WheelSlots ? 0 : slot + 1;
  GameLogic* logic = self->gameLogic ? self->gameLogic : GameLogic::Instance();
  std::shared_ptr<PlayerDB> player = logic->playerDB;
  // The lock state has one source: the player record's open flags.
  const bool open = player && slot >= 0 && slot < PlayerDB::WheelSlots && player->CircleGrids[slot];
  // A locked slot is passed without light, sound or delay, but the position still advances, so the
  // lap count stays right.
  if (!open) co_return next;
  UnitManager* board = self->unitManager.Get();
  // Remembers whether an earlier segment chose this slot, so that passing over it does not switch
  // its light off.
  const bool wasShown = board && board->IsBoxActive(slot);
  self->SetBox(slot, true);
  Engine::Task<void> sound = Audio().PlayBoxSound();
  co_await sound;
  co_await Engine::Delay(Duration::OneStepTime);
  if (!wasShown) self->SetBox(slot, false);
  co_return next;
}

Engine::Task<void> BattleManager::ExecuteUnitAttackSequence(SlotList unitList) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  // Applied once, before the first unit acts, and not per unit.
  if (self->isExtraAttackRound.IsSet()) self->ApplyPagodaExtraAttackPassive();
  GameLogic* logic = self->gameLogic ? self->gameLogic : GameLogic::Instance();
  std::shared_ptr<PlayerDB> player = logic->playerDB;
  if (!player) co_return;
  for (int slot : unitList) {
    // Tested before every slot, because the previous action may have beaten the enemy. The
    // remaining units then do not act.
    std::shared_ptr<Matrix> matrix = LiveMatrix();
    if (!matrix || matrix->isBattleEnded) {
      Engine::Log::Info("战斗已结束，中断攻击序列");
      break;
    }
    if (slot < 0 || slot >= PlayerDB::WheelSlots) continue;
    // Read now: an earlier action of this sequence may have summoned, changed or removed it.
    std::shared_ptr<UnitActor> unit = player->CircleData[static_cast<size_t>(slot)];
    if (unit) {
      // The local reference keeps the unit alive through its own action, even if that action takes
      // it off the wheel.
      Engine::Task<void> acting = self->ExecuteUnitAttack(unit, slot, unitList);
      co_await acting;
    } else {
      Engine::Task<void> pause = self->RunEmptySlot(slot);
      co_await pause;
    }
  }
}

Engine::Task<void> BattleManager::RunEmptySlot(int slot) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  co_await Engine::Delay(EmptySlotPauseMs);
  self->SetBox(slot, false);
}

// ---------------------------------------------------------------- the basic attack

Engine::Task<void> BattleManager::AtttackToEnemy(std::shared_ptr<UnitActor> unitActor) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  // The hit runs on arrival, long after this function has returned, so it captures the manager and
  // the unit by shared pointer.
  return LungeAtEnemy(unitActor, [self, unitActor] { return self->RunBasicHit(unitActor); });
}

Engine::Task<void> BattleManager::RunBasicHit(std::shared_ptr<UnitActor> unitActor) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  // The damage as it stands at the hit: a debuff landing during the lunge counts.
  const int64_t damage = unitActor ? self->ActualDamage(*unitActor) : 0;
  Engine::Task<void> hit = DamageEnemy(damage);
  co_await hit;
}

// Finds the picture through the slot the unit occupies now, and any gap in the chain from board to
// avatar leaves it empty. The hit is passed in, so unit kinds can share the movement and differ in
// what the strike does.
Engine::Task<void> BattleManager::LungeAtEnemy(std::shared_ptr<UnitActor> unitActor, Attacking::HitAction hit) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  Engine::Ref<Engine::Node> picture;
  if (UnitManager* board = self->unitManager.Get(); board && unitActor) {
    UnitSlot* slot = board->GetUnitSlot(unitActor->posIndex);
    Unit* view = slot ? slot->unit.Get() : nullptr;
    Engine::Image* avatar = view ? view->avatar.Get() : nullptr;
    if (avatar) picture = avatar->GetNode();
  }
  if (!picture) {
    // No picture to move: the strike still lands.
    if (hit) {
      Engine::Task<void> striking = hit();
      co_await striking;
    }
    co_return;
  }
  // The lunge logs a failing hit and completes normally, so the caller sees no exception here,
  // whereas the direct strike above lets one through.
  Engine::Task<void> lunge = Attacking::Lunge(picture, self->other, std::move(hit));
  co_await lunge;
}

int64_t BattleManager::ActualDamage(const UnitActor& unitActor) const {
  GameLogic* logic = gameLogic ? gameLogic : GameLogic::Instance();
  const int64_t attack = unitActor.TotalAttack();
  const int64_t amp = logic->enemyDB ? logic->enemyDB->DmgAmp() : 0;
  // The amplification is a percentage added on top. Multiplying before dividing keeps small
  // bonuses: 7 attack with 25 gives 175 / 100 = 1, so 8 damage, while 25 / 100 first would give 0.
  // Fractions are dropped.
  return Saturating::Add(attack, Saturating::Mul(attack, amp) / 100);
}

Engine::Task<void> BattleManager::DamageEnemy(int64_t damage) { return RunDamageEnemy(damage); }

Engine::Task<void> BattleManager::RunDamageEnemy(int64_t damage) {
  GameUI* screen = GameUI::instance.Get();
  // With a view the damage is handed to it and the function returns, so the subtraction at the end
  // belongs to the case without one.
  if (std::shared_ptr<OtherPlayer> enemyView = screen ? screen->otherPlayer.Lock() : nullptr) {
    Engine::Task<void> popup = enemyView->PlayDamage(damage);
    co_await popup;
    co_return;
  }
  // Without the enemy view the damage is taken at once.
  if (std::shared_ptr<EnemyDB> enemy = GameLogic::Instance()->enemyDB) enemy->SubHealth(damage);
}

// ---------------------------------------------------------------- turns

Engine::Task<void> BattleManager::EnemyTurn() {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  GameLogic* logic = self->gameLogic ? self->gameLogic : GameLogic::Instance();
  std::shared_ptr<GameData> turns = logic->gameData;
  // Whatever happens below, the turn goes back to the player.
  OnExit backToPlayer{[turns] {
    if (turns) turns->identity = Identity::MainPlayer;
  }};
  std::shared_ptr<Matrix> matrix = LiveMatrix();
  if (!matrix || matrix->isBattleEnded) {
    Engine::Log::Info("战斗已结束，跳过敌人回合");
    co_return;
  }
  std::shared_ptr<EnemyDB> enemy = logic->enemyDB;
  std::shared_ptr<PlayerDB> player = logic->playerDB;
  if (!enemy || !player) co_return;
  const int attack = enemy->Attack();
  int hurt = 0;
  GameUI* screen = GameUI::instance.Get();
  if (std::shared_ptr<OtherPlayer> enemyView = screen ? screen->otherPlayer.Lock() : nullptr) {
    Engine::Task<int> attacking = enemyView->PlayAttack(attack);
    hurt = co_await attacking;
  } else {
    // Without the enemy view the attack lands at once.
    hurt = player->TakeDamage(attack);
  }
  // Reacts to the damage reported back, not to the attack value: if that is 0, neither passives
  // nor relics fire. The passives finish before the relics start.
  if (hurt > 0) {
    Engine::Task<void> passives = self->OnPlayerIsHurt(hurt);
    co_await passives;
    Engine::Task<void> relics = RelicManager::OnPlayerIsHurt(hurt);
    co_await relics;
  }
}

void BattleManager::UpdateEnemyAttack() {
  GameLogic* logic = gameLogic ? gameLogic : GameLogic::Instance();
  if (!logic->enemyDB || !logic->gameData) return;
  std::optional<OneMap> map = OneMapDict::Find(logic->enemyDB->LevelId);
  if (!map) return;
  EnemyDB& enemy = *logic->enemyDB;
  // The increase is added to the current attack, so calls accumulate: 10 with increases of 2 and
  // then 3 becomes 15. It depends on the turn number at the moment of the call, and a second call
  // in the same turn would add it again.
  enemy.SetAttack(Saturating::Add(enemy.Attack(), map->GetIncrease(logic->gameData->turn)));
}

void BattleManager::ResetAllUnitsAttack() {
  GameLogic* logic = gameLogic ? gameLogic : GameLogic::Instance();
  std::shared_ptr<PlayerDB> player = logic->playerDB;
  if (!player) return;
  int count = 0;
  for (int slot = 0; slot < PlayerDB::WheelSlots; ++slot) {
    std::shared_ptr<UnitActor> unit = player->CircleData[static_cast<size_t>(slot)];
    // An originalAttack of 0 means nothing is stored to go back to. A unit raised from 4 to 9 with
    // 4 stored returns to 4, and its marker is cleared so that a later call leaves it alone.
    if (!unit || unit->originalAttack == 0) continue;
    unit->SetTotalAttack(unit->originalAttack);
    unit->originalAttack = 0;
    ++count;
    Engine::Log::Info("回合结束：" + unit->oneUnit->showName + " 攻击力重置为 " + std::to_string(unit->TotalAttack()));
  }
  if (count > 0) Engine::Log::Info("回合结束：重置了 " + std::to_string(count) + " 个单位的攻击力");
}

// ---------------------------------------------------------------- the level's end

void BattleManager::ShowResultUI(bool isVictory) {
  std::shared_ptr<Matrix> matrix = LiveMatrix();
  if (!matrix || matrix->isShowingResult) return;
  // The flag goes up before the task starts, so further calls return at the test above while this
  // hand-off is under way.
  matrix->BeginShowingResult();
  if (UnitManager* board = unitManager.Get()) board->ClearBox();
  RunShowResult(isVictory).Forget();
}

Engine::Task<void> BattleManager::RunShowResult(bool isVictory) {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  std::shared_ptr<Matrix> matrix = LiveMatrix();
  // The error is carried out of the try block as text, because a coroutine may not co_await inside
  // a catch handler and the retry has to wait.
  std::string failure;
  try {
    if (isVictory) {
      Engine::Task<void> reward = self->GiveVictoryCoinReward();
      co_await reward;
    }
    std::shared_ptr<Veltrane::UIPanelStack> stack = Panels();
    if (!stack) throw std::logic_error("there is no panel stack");
    Engine::Task<std::shared_ptr<ResultUI>> pushing = stack->PushAsync<ResultUI>(ResultUI::ResPath);
    std::shared_ptr<ResultUI> panel = co_await pushing;
    if (!panel) throw std::runtime_error("the result panel did not open");
    Engine::Task<void> init = panel->Init(isVictory);
    co_await init;
    self->resultFailures_ = 0;
  } catch (const Engine::TaskCanceled&) {
    // Cancellation is not a failed opening, so it is neither counted nor retried.
    throw;
  } catch (const std::exception& e) {
    failure = e.what();
    // An empty text stands for success below, so an exception without a message needs a
    // substitute.
    if (failure.empty()) failure = "?";
  }
  if (failure.empty()) co_return;
  if (!matrix || !matrix->isShowingResult) {
    Engine::Log::Error("结算界面打开失败：" + failure);
    co_return;
  }
  // Failures count per battle end (run record, level, outcome).
  GameLogic* logic = self->gameLogic ? self->gameLogic : GameLogic::Instance();
  // The player record's address serves only as an identity for the run and is not dereferenced
  // through the key.
  const ResultKey key{logic->playerDB.get(), logic->enemyDB ? logic->enemyDB->LevelId : 0, isVictory};
  if (key != self->failedResult_) {
    self->failedResult_ = key;
    self->resultFailures_ = 0;
  }
  // Failures 1, 2 and 3 each lead to another attempt; the 4th gives up on the panel and continues
  // without it.
  if (++self->resultFailures_ > kResultRetries) {
    // The run must not stall at the level's end: it goes on as the panel's button would take it.
    // (Not awaited here: after a defeat that flow replaces this screen and its battle manager.)
    Engine::Log::Error("结算界面打开失败，不显示结算界面继续：" + failure);
    self->resultFailures_ = 0;
    ResultUI::ContinueWithoutPanel(isVictory).Forget();
    co_return;
  }
  Engine::Log::Warning("结算界面打开失败，稍后重试：" + failure);
  // The hand-off stays marked as begun until the decision runs again; the reward of this battle
  // end has been paid already.
  co_await Engine::Delay(kResultRetryDelayMs);
  // A different Matrix after the delay means this battle has been replaced, and its flags must not
  // be touched.
  if (matrix != LiveMatrix()) co_return;
  // Lowered before the check, because ShowResultUI returns at once while the flag is set.
  matrix->EndShowingResult();
  matrix->CheckIsBattleEnded();
}

Engine::Task<void> BattleManager::GiveVictoryCoinReward() {
  std::shared_ptr<BattleManager> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  GameLogic* logic = self->gameLogic ? self->gameLogic : GameLogic::Instance();
  std::shared_ptr<PlayerDB> player = logic->playerDB;
  std::shared_ptr<EnemyDB> enemy = logic->enemyDB;
  if (!player || !enemy) co_return;
  // One reward per victory: a level is won once per run.
  const std::pair<const PlayerDB*, int> victory{player.get(), enemy->LevelId};
  // RunShowResult starts from the top on a retry and comes through here again; the stored pair of
  // run and level stops a second payment.
  if (self->rewardedVictory_ == victory) co_return;
  std::optional<OneMap> map = OneMapDict::Find(enemy->LevelId);
  if (!map || map->baseCoinReward <= 0) co_return;
  const int reward = map->baseCoinReward;
  // Recorded before the wait on AddCoin, so a call arriving during that wait already finds the
  // victory paid.
  self->rewardedVictory_ = victory;
  Engine::Task<void> gain = player->AddCoin(reward);
  co_await gain;
  GameUI* screen = GameUI::instance.Get();
  // The toast is only display: without the hero's view the coins have been added all the same.
  if (OnePlayer* hero = screen ? screen->onePlayer.Get() : nullptr) {
    Engine::Task<void> toast = Singleton<ToastMgr>::Instance()->ShowCoinToast(
        Engine::Ref<Engine::Node>(hero->GetNode()), Engine::Vec3(0, 143.5f, 0), reward);
    co_await toast;
  }
  Engine::Log::Info("胜利奖励：获得" + std::to_string(reward) + "金币");
}
