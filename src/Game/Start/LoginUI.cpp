/*
 * Drives the sign-in panel from the start button to the game screen. A press signs in through
 * PublisherSdkMgr, and Startup is given the account; the result arrives later through
 * ComplianceCallback, which moves to the main thread and runs OnComplianceResult. An admission
 * pushes the registered screen. The static steps reach the live panel through loginUI, which Start
 * sets.
 */
#include "Game/Start/LoginUI.h"

#include <exception>
#include <optional>
#include <stdexcept>

#include "Asset/CRC.h"
#include "Asset/Loader.h"
#include "Asset/Singleton.h"
#include "Base/MainThreadDispatcher.h"
#include "Game/Effects/AudioManager.h"
#include "Main/Main.h"
#include "Platform/PublisherSdkMgr.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/task/Scheduler.h"

namespace {

// Clears a flag when the coroutine that set it ends, however it ends.
struct FlagGuard {
  // A reference, so the flag must outlive the guard; the static openingGameScreen_ does.
  bool& flag;
  explicit FlagGuard(bool& f) : flag(f) { flag = true; }
  ~FlagGuard() { flag = false; }
};

}  // namespace

LoginUI::GameScreenEntry& LoginUI::GameScreen() {
  static GameScreenEntry entry;
  return entry;
}

const Sdk::Publisher::ComplianceCallback& LoginUI::ComplianceCallback() {
  static const Sdk::Publisher::ComplianceCallback callback = [](int code, const std::string&) {
    if (!Engine::Scheduler::OnMainThread()) {
      // Only the code is captured; the message is not used, so nothing of it has to survive the
      // change of thread.
      MainThreadDispatcher::Enqueue([code] { OnComplianceResult(code).Forget(); });
      return;
    }
    OnComplianceResult(code).Forget();
  };
  return callback;
}

void LoginUI::Start() {
  loginUI = this;
  if (Engine::Button* button = StartGame.Get()) {
    // The listener holds a Ref and looks the panel up at each click, so it does nothing once the
    // panel is gone.
    Engine::Ref<LoginUI> self(this);
    button->OnClick().AddListener([self] {
      if (LoginUI* panel = self.Get()) panel->OnStartGameClick();
    });
  } else {
    Engine::Log::Error("登录界面缺少开始按钮");
  }
  // While the player reads this panel and signs in, the game screen's views load ahead.
  if (const GameScreenEntry& screen = GameScreen(); screen.preload && !preloadHolder_) {
    std::shared_ptr<Engine::Node> holder = Engine::Node::Create("GameScreenPreload", GetNode());
    preloadHolder_ = holder.get();
    screen.preload(holder.get()).Forget();
  }
}

void LoginUI::DropPreload() {
  LoginUI* panel = loginUI.Get();
  if (!panel) return;
  if (Engine::Node* holder = panel->preloadHolder_.Get()) holder->Destroy();
}

void LoginUI::OnStartGameClick() { RunStartGame().Forget(); }

Engine::Task<void> LoginUI::RunStartGame() {
  std::shared_ptr<LoginUI> self = Engine::SharedOf(this);
  Veltrane::Asset::Singleton<AudioManager>::Instance()->PlayClickSound().Forget();
  // Hidden during sign-in so that a second press cannot start another. With an account it stays
  // hidden until OnComplianceResult shows it.
  self->SetStartGameShown(false);
  Engine::Task<std::optional<PublisherSdkMgr::Account>> signingIn = PublisherSdkMgr::LoginAccount();
  std::optional<PublisherSdkMgr::Account> account = co_await signingIn;
  if (account) {
    PublisherSdkMgr::Startup(account->unionId);
    co_return;
  }
  self->SetStartGameShown(true);
}

Engine::Task<void> LoginUI::OnComplianceResult(int code) {
  if (code == Sdk::Publisher::kComplianceAdmitted) {
    try {
      Engine::Task<void> opening = OpenGameScreen();
      co_await opening;
    } catch (const std::exception& e) {
      // The player must not be left without the start button.
      Engine::Log::Error(std::string("进入游戏界面失败：") + e.what());
    }
  }
  // Reached after a refusal, an admission and a caught exception alike.
  if (LoginUI* panel = loginUI.Get()) panel->SetStartGameShown(true);
}

Engine::Task<void> LoginUI::OpenGameScreen() {
  // A copy, so registering or clearing the screen during the await does not replace the functions
  // in use.
  GameScreenEntry screen = GameScreen();
  if (!screen.push) {
    Engine::Log::Warning("尚未接入游戏界面，准入后不打开游戏界面");
    co_return;
  }
  Veltrane::Main* main = Veltrane::Main::Instance();
  if (!main || !main->PanelStack) throw std::logic_error("there is no panel stack");
  std::shared_ptr<Veltrane::UIPanelStack> stack = main->PanelStack;
  // The flag covers the time while a push is still under way, the isOpen test the time after it.
  if (openingGameScreen_ || screen.isOpen(*stack)) {
    Engine::Log::Info("游戏界面已经打开，不再重复打开");
    co_return;
  }
  auto* loader = Veltrane::Asset::Singleton<Veltrane::Asset::Loader>::Instance();
  if (!loader->GetAssetRef(Veltrane::Asset::CRC::PathKey(screen.resPath))) {
    // A damaged install: the game cannot be played. Said once, not at every press.
    if (!missingScreenReported_) {
      missingScreenReported_ = true;
      Engine::Log::Error("游戏界面模板不存在，准入后不打开游戏界面：" + screen.resPath);
    }
    co_return;
  }
  // Set after the early returns and cleared even if the push throws, so a later admission can try
  // again.
  FlagGuard opening(openingGameScreen_);
  Engine::Task<void> pushing = screen.push(stack);
  co_await pushing;
  // Runs only after the push has finished; if it throws, the preloaded views stay held for the
  // next attempt.
  DropPreload();
}

void LoginUI::SetStartGameShown(bool shown) {
  if (Engine::Button* button = StartGame.Get()) {
    if (Engine::Node* node = button->GetNode()) node->SetActive(shown);
  }
}
