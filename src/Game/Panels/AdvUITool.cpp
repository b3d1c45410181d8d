#include "Game/Panels/AdvUITool.h"

Engine::Task<void> AdvUITool::OnAdVideoClosed(RewardedAdMgr::AdvID, bool, std::function<void()> action) {
  if (action) action();
  return Engine::CompletedTask();
}
