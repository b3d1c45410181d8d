/*
 * Runs the rewarded-video offer from its text to its payout. Init remembers the screen's Matrix
 * and fills the text; a button press closes the panel and either goes on to the result panel or
 * starts a video. As the panel is gone by the time a video ends, the hold on the battle-end
 * decision moves into a static that PerformRevive and PerformCoinReward reach without an instance.
 * OnDestroy ends the hold only when it was not handed over.
 */
#include "Game/Panels/AdvUI.h"

#include <string>

#include "Game/Battle/BattleManager.h"
#include "Game/Board/GameUI.h"
#include "Game/Board/UnitManager.h"
#include "Game/Panels/PanelKit.h"
#include "Game/State/GameLogic.h"
#include "Game/State/GameSettlement.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/Matrix.h"
#include "Game/State/OneMapDict.h"
#include "Game/State/Saturating.h"
#include "Main/Main.h"
#include "Platform/RewardedAdMgr.h"
#include "engine/core/Log.h"

namespace {

// Each search resumes behind the inserted value, so a value that contained its own key could not
// loop forever. The 3 is the length of a key such as {0}: "({0}/{1})" with 1 and 3 becomes
// "(1/3)".
std::string Fill(std::string text, const std::string& a, const std::string& b = "") {
  auto put = [&text](const char* key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
      text.replace(at, 3, value);
    }
  };
  put("{0}", a);
  put("{1}", b);
  return text;
}

BattleManager* Battle() {
  GameUI* screen = GameUI::instance.Get();
  return screen ? screen->battleManager.Get() : nullptr;
}

void PopOffer() {
  if (Veltrane::Main* main = Veltrane::Main::Instance(); main && main->PanelStack) {
    main->PanelStack->PopAll<AdvUI>();
  }
}

}  // namespace

// One hold for the whole program, created on first use, because the outcome's static actions run
// without a panel.
PhaseScope& AdvUI::VideoHold() {
  static PhaseScope hold;
  return hold;
}

PhaseScope AdvUI::TakeVideoHold() { return std::move(VideoHold()); }

Engine::Task<void> AdvUI::Init(AdvType advType) {
  currentAdvType = advType;
  // Stored in the call itself, before the coroutine starts, so OnDestroy can find the right screen
  // even when the set-up stops early. The reference is weak: the offer does not keep a closed
  // screen's flags alive.
  if (std::shared_ptr<Matrix> matrix = LiveScreen::GetMatrix()) matrix_ = matrix;
  return RunInit();
}

Engine::Task<void> AdvUI::RunInit() {
  std::shared_ptr<AdvUI> self = Engine::SharedOf(this);
  self->SetContentByType();
  // Both buttons are bound ahead of the pop-in, so the offer can be answered while it is still
  // growing.
  PanelKit::BindClick<AdvUI>(self->no.Get(), self.get(), [](AdvUI& p) { p.OnNoButtonClick(); });
  PanelKit::BindClick<AdvUI>(self->yes.Get(), self.get(), [](AdvUI& p) { p.OnYesButtonClick(); });
  Engine::Task<void> popping = PanelKit::PopIn(self->tipBg.Get());
  co_await popping;
}

void AdvUI::SetContentByType() {
  switch (currentAdvType) {
    case AdvType::Revive:
      SetReviveContent();
      break;
    case AdvType::CoinReward:
      SetCoinRewardContent();
      break;
  }
}

void AdvUI::SetReviveContent() {
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  if (!player || !content) return;
  // Shows the number this revive would get: with 0 of 3 used the text reads (1/3). The count
  // itself changes only in PerformRevive.
  content->SetText(Fill(ReviveText, std::to_string(Saturating::Add(player->CurrentReviveCount, 1)),
                        std::to_string(player->MaxReviveCount)));
}

void AdvUI::SetCoinRewardContent() {
  std::shared_ptr<EnemyDB> enemy = GameLogic::Instance()->enemyDB;
  if (!enemy || !content) return;
  content->SetText(Fill(CoinRewardText, std::to_string(CalculateCoinReward(enemy->LevelId, RewardMultiplier))));
}

int AdvUI::CalculateCoinReward(int levelId, int multiplier) {
  std::optional<OneMap> map = OneMapDict::Find(levelId);
  // A base reward of 10 gives 3 x 10 = 30; a level without a definition gives 3 x 6 = 18.
  return Saturating::Mul(multiplier, map ? map->baseCoinReward : DefaultCoinReward);
}

void AdvUI::OnNoButtonClick() {
  if (answered_) return;
  answered_ = true;
  // Copied before the pop, which may destroy this panel; no member is read after it.
  AdvType type = currentAdvType;
  PopOffer();
  // Refusing the coin offer still shows a victory, since that offer follows one; refusing a revive
  // shows the defeat.
  if (BattleManager* battle = Battle()) battle->ShowResultUI(type == AdvType::CoinReward);
}

void AdvUI::OnYesButtonClick() {
  if (answered_) return;
  answered_ = true;
  // The decision stays held while the video plays: the outcome's action releases it.
  if (std::shared_ptr<Matrix> matrix = matrix_.lock()) {
    // The hand-over must come before PopOffer: OnDestroy would otherwise see handedToVideo_ unset
    // and end the decision while the video is still to play.
    VideoHold() = matrix->Adopt(Matrix::Phase::Adv);
    handedToVideo_ = true;
  }
  AdvType type = currentAdvType;
  PopOffer();
  if (type == AdvType::CoinReward) {
    RewardedAdMgr::ShowAutoAd(RewardedAdMgr::AdvID::CoinReward);
  } else {
    DoPerformRevive();
  }
}

void AdvUI::DoPerformRevive() { RewardedAdMgr::ShowAutoAd(RewardedAdMgr::AdvID::AdRevival); }

void AdvUI::OnDestroy() {
  if (handedToVideo_) return;
  if (std::shared_ptr<Matrix> matrix = matrix_.lock()) {
    matrix->EndAdv();
  } else if (std::shared_ptr<Matrix> live = LiveScreen::GetMatrix()) {
    // Destroyed before its set-up named its screen.
    live->EndAdv();
  }
}

void AdvUI::PerformRevive() {
  GameUI* screen = GameUI::instance.Get();
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  // Without a screen or a player nothing can be revived, but the hold must still go, or the
  // battle-end decision would stay blocked.
  if (!screen || !player) {
    ReleaseVideoHold();
    return;
  }
  // The battle is reopened first: a lost battle refuses heals.
  screen->matrix->ResetBattleEnd();
  player->CurrentReviveCount = Saturating::Add(player->CurrentReviveCount, 1);
  // The whole gap is healed in one step: a maximum of 30 with health at 0 adds 30. At full health
  // AddHealth is not called.
  int missing = Saturating::Sub(player->HealthMax(), player->Health());
  if (missing > 0) player->AddHealth(missing);
  if (UnitManager* board = screen->GetUnitManager()) board->ClearBox();
  Engine::Log::Info("玩家选择复活：血量已恢复，复活次数：" + std::to_string(player->CurrentReviveCount) + "/" +
                    std::to_string(player->MaxReviveCount) + "，战斗继续");
  // The revive's action has run: the battle-end decision is free again, and an enemy that fell
  // while the player was down is decided now.
  ReleaseVideoHold();
  GameSettlement::AfterRevive();
}

// The hold travels as an argument and lives in the coroutine until the payment is over. A
// ReleaseVideoHold made meanwhile therefore finds it already taken and cannot free the decision
// early.
void AdvUI::PerformCoinReward() { RunCoinReward(TakeVideoHold()).Forget(); }

Engine::Task<void> AdvUI::RunCoinReward(PhaseScope hold) {
  GameLogic* logic = GameLogic::Instance();
  std::shared_ptr<PlayerDB> player = logic->playerDB;
  std::shared_ptr<EnemyDB> enemy = logic->enemyDB;
  if (player && enemy) {
    int amount = CalculateCoinReward(enemy->LevelId, RewardMultiplier);
    std::string failure;
    try {
      Engine::Task<void> paying = player->AddCoin(amount);
      co_await paying;
    } catch (const std::exception& e) {
      // The level's end goes on: the result panel follows all the same.
      failure = e.what();
    }
    if (!failure.empty()) Engine::Log::Error("广告金币奖励发放失败：" + failure);
    Engine::Log::Info("玩家观看广告获得金币奖励：+" + std::to_string(amount) + "，当前金币：" +
                      std::to_string(player->Coin()));
  }
  // Looked up only after the payment's await, as the screen may have changed while it ran.
  if (BattleManager* battle = Battle()) battle->ShowResultUI(true);
  // `hold` ends here: the result hand-off has begun.
}
