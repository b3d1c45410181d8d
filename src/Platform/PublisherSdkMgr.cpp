/*
 * Wraps the publisher platform's static calls and turns their outcomes into log lines, toasts or
 * an empty optional. Init comes first: it configures the platform and registers the compliance and
 * leaderboard handlers through which later results arrive. LoginAccount chains the other two
 * coroutines, asking for the current account, signing in when there is none, then asking again.
 * GetPlatformAccount and Login catch std::exception themselves, so a platform failure reaches
 * callers as a missing account rather than a throw.
 */
#include "Platform/PublisherSdkMgr.h"

#include <exception>

#include "Game/Effects/ToastManager.h"
#include "Game/Start/LoginUI.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "sdk/common/SdkSettings.h"
#include "sdk/publisher/Platform.h"

using Sdk::Publisher::Platform;

namespace {
bool toldHeldInMemory = false;
}  // namespace

const std::string& PublisherSdkMgr::LeaderboardId() {
  static const std::string id = Sdk::SdkSettings::Load().publisher.leaderboardId;
  return id;
}

void PublisherSdkMgr::Init(const std::string& clientId, const std::string& clientToken) {
  Sdk::Publisher::PlatformOptions options;
  options.clientId = clientId;
  options.clientToken = clientToken;
  options.debug = true;
  options.orientation = Sdk::Publisher::ScreenOrientation::Portrait;
  options.region = Sdk::Publisher::Region::ChineseMainland;
  options.language = Sdk::Publisher::Language::SimplifiedChinese;
  options.compliance.accountSwitch = true;
  options.compliance.ageRange = false;
  Platform::Init(options);
  Platform::SetComplianceCallback(LoginUI::ComplianceCallback());
  // Held in a static member, so the handler outlives this call; a second Init replaces it with a
  // new one.
  leaderboardCallback = std::make_shared<LeaderboardCallback>();
  Platform::SetLeaderboardCallback(leaderboardCallback);
}

Engine::Task<std::optional<PublisherSdkMgr::Account>> PublisherSdkMgr::GetPlatformAccount() {
  std::optional<Account> account;
  try {
    // The task is a named local, so it stays alive in the coroutine frame while the await is
    // suspended.
    Engine::Task<std::optional<Account>> current = Platform::CurrentAccount();
    account = co_await current;
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("获取用户信息失败 ") + e.what());
    account.reset();
  }
  co_return account;
}

Engine::Task<void> PublisherSdkMgr::Login() {
  try {
    Engine::Task<Account> signingIn = Platform::SignIn({Sdk::Publisher::kScopeBasicInfo});
    Account account = co_await signingIn;
    Engine::Log::Info("登录成功，当前用户 ID：" + account.unionId);
    // An account that could not be stored lasts for this run only: the player is told once.
    if (Platform::AccountHeldInMemory() && !toldHeldInMemory) {
      toldHeldInMemory = true;
      ToastManager::ShowToast(HeldInMemoryToast);
    }
  } catch (const Sdk::Publisher::SignInCanceled&) {
    // Caught ahead of std::exception because handlers are tried in order; a cancel is thus logged
    // as information, not as an error.
    Engine::Log::Info("用户取消登录");
  } catch (const std::exception& e) {
    Engine::Log::Error(Engine::StrFormat("登录失败，出现异常：{0}", e.what()));
  }
}

Engine::Task<std::optional<PublisherSdkMgr::Account>> PublisherSdkMgr::LoginAccount() {
  Engine::Task<std::optional<Account>> first = GetPlatformAccount();
  std::optional<Account> account = co_await first;
  if (account) co_return account;
  // Login returns nothing and keeps its failures to itself, so success shows only in the second
  // query.
  Engine::Task<void> signingIn = Login();
  co_await signingIn;
  Engine::Task<std::optional<Account>> after = GetPlatformAccount();
  account = co_await after;
  co_return account;
}

void PublisherSdkMgr::Startup(const std::string& userIdentifier) { Platform::StartCompliance(userIdentifier); }

void PublisherSdkMgr::OpenLeaderboard() {
  Platform::OpenLeaderboard(LeaderboardId(), Sdk::Publisher::kPublicCollection);
}

void PublisherSdkMgr::SubmitScores(int64_t currScore) {
  // The batch holds one item. The failure handler ignores the code and message, so the toast is
  // the same for every cause.
  Platform::SubmitScores(
      {Sdk::Publisher::ScoreItem{LeaderboardId(), currScore}}, [] { ToastManager::ShowToast("提交成功"); },
      [](int, const std::string&) { ToastManager::ShowToast("提交失败"); });
}

void PublisherSdkMgr::LeaderboardCallback::OnLeaderboardResult(int code, const std::string& message) {
  if (code == Sdk::Publisher::kLeaderboardNeedsSignIn) {
    ToastManager::ShowToast("用户需要登录");
    return;
  }
  Engine::Log::Info(Engine::StrFormat("未处理的错误码: {0}, 消息: {1}", code, message));
}
