#pragma once
// Shows the outcome of a rewarded video (AdvConfirmUI) with the message of whether its reward was
// granted; the panel's button runs `action`. For the battle-end roles (coin reward, revive) the
// offer panel's hold on the battle-end decision (Matrix.isAdv) is released once `action` has run.
// When the outcome panel cannot be shown, `action` runs at once, so the level's end always goes on.
#include <functional>

#include "Platform/RewardedAdMgr.h"
#include "engine/task/Task.h"

class AdvUITool {
 public:
  AdvUITool() = delete;

  static inline const char* RewardText = "恭喜你可以领取广告奖励！";
  static inline const char* RewardButton = "领取";
  static inline const char* NoRewardText = "抱歉你中断了本次广告的播放 无法领取奖励！";
  static inline const char* NoRewardButton = "确认";

  static Engine::Task<void> OnAdVideoClosed(RewardedAdMgr::AdvID advID, bool isReward, std::function<void()> action);
};
