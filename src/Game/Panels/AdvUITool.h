#pragma once
// The outcome of a rewarded video as the player sees it: whether its reward was granted, and the
// action the requesting flow chose, run when the player confirms.
#include <functional>

#include "Platform/RewardedAdMgr.h"
#include "engine/task/Task.h"

class AdvUITool {
 public:
  AdvUITool() = delete;

  // For now the action runs at once.
  static Engine::Task<void> OnAdVideoClosed(RewardedAdMgr::AdvID advID, bool isReward, std::function<void()> action);
};
