#include "Game/Panels/AdvUITool.h"

#include <exception>
#include <memory>
#include <string>

#include "Game/Panels/AdvConfirmUI.h"
#include "Game/Panels/AdvUI.h"
#include "Main/Main.h"
#include "engine/core/Log.h"

Engine::Task<void> AdvUITool::OnAdVideoClosed(RewardedAdMgr::AdvID advID, bool isReward, std::function<void()> action) {
  const bool battleEnd = advID == RewardedAdMgr::AdvID::CoinReward || advID == RewardedAdMgr::AdvID::AdRevival;
  std::function<void()> run = [action, battleEnd] {
    if (action) action();
    // What the action did not take over itself is released once it has run.
    if (battleEnd) AdvUI::ReleaseVideoHold();
  };
  std::string failure;
  try {
    Veltrane::Main* main = Veltrane::Main::Instance();
    std::shared_ptr<Veltrane::UIPanelStack> stack = main ? main->PanelStack : nullptr;
    if (!stack) throw std::runtime_error("there is no panel stack");
    Engine::Task<std::shared_ptr<AdvConfirmUI>> pushing = stack->PushAsync<AdvConfirmUI>(AdvConfirmUI::ResPath);
    std::shared_ptr<AdvConfirmUI> panel = co_await pushing;
    if (!panel) throw std::runtime_error("the outcome panel did not open");
    Engine::Task<void> init =
        panel->Init(isReward ? RewardText : NoRewardText, isReward ? RewardButton : NoRewardButton, run);
    co_await init;
    co_return;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // Without the outcome panel the player could not go on: its action runs at once.
  Engine::Log::Error("广告结果界面打开失败，直接执行后续操作：" + failure);
  run();
}
