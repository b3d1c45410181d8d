#pragma once
// The rewarded-video offer at a level's end: a revive after a defeat (while revives are left), three
// times the level's coin reward after a victory on a milestone level. "No" goes on to the result
// panel; "yes" starts the video of that role, whose outcome comes back as E_OnAdVideoClosed and is
// shown by AdvUITool.
//
// The offer holds the battle-end decision (Matrix.isAdv, set by the battle-end check when it pushed
// the panel): "no" releases it when the panel is destroyed; after "yes" the hold passes to the
// video and is released only once the outcome's action has run (the revive, the coin reward or the
// result panel), so no second decision can be made while the video plays.
#include <cstdint>
#include <memory>
#include <string>

#include "Game/State/PhaseScope.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class Matrix;

enum class AdvType : int32_t { Revive = 0, CoinReward = 1 };

class AdvUI : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/AdvUI.prefab";
  // {0} revives used + 1, {1} revives allowed.
  static inline const char* ReviveText = "你已阵亡\r\n\r\n是否需要复活({0}/{1})，继续本次战斗！";
  // {0} the reward.
  static inline const char* CoinRewardText =
      "恭喜获胜！获得额外金币赠送\r\n\r\n奖励：{0} 金币\r\n\r\n是否领取？(里程碑奖励)";
  // The offer and the payment both pay three times the level's coin reward.
  static constexpr int RewardMultiplier = 3;
  // The coin reward of a level without a definition.
  static constexpr int DefaultCoinReward = 6;

  AdvType currentAdvType = AdvType::Revive;
  // ---- bound by the template ----
  Engine::Ref<Engine::Node> tipBg;
  Engine::Ref<Engine::Text> content;
  Engine::Ref<Engine::Button> no;
  Engine::Ref<Engine::Button> yes;

  Engine::Task<void> Init(AdvType advType);
  void SetContentByType();
  void SetReviveContent();
  void SetCoinRewardContent();
  // multiplier x the level's base coin reward (generated for an endless level); multiplier x 6
  // without a definition. Saturates at the int bounds.
  static int CalculateCoinReward(int levelId, int multiplier);

  void OnNoButtonClick();
  void OnYesButtonClick();
  void DoPerformRevive();
  void OnDestroy() override;

  // The revive after a watched video: the battle reopens, one more revive is used, health is full
  // again and the spin markers go out; the battle goes on in the same turn.
  static void PerformRevive();
  // The milestone reward after a watched video: three times the level's coin reward, then the
  // victory's result hand-off. Fire-and-forget.
  static void PerformCoinReward();

  // The hold a "yes" passed to its video. Released (once) after the outcome's action has run;
  // taking it moves it to the caller.
  static PhaseScope TakeVideoHold();
  static void ReleaseVideoHold() { TakeVideoHold().Reset(); }

 private:
  Engine::Task<void> RunInit();
  static Engine::Task<void> RunCoinReward(PhaseScope hold);
  static PhaseScope& VideoHold();

  // The flags of the screen the offer was made on.
  std::weak_ptr<Matrix> matrix_;
  // A button was pressed (a second press, of either button, changes nothing).
  bool answered_ = false;
  // "Yes": the hold went to the video.
  bool handedToVideo_ = false;
};
