#pragma once
// The game's side of the publishing platform SDK: initialisation, sign-in, the current account,
// the age and play-time compliance check, and the leaderboard. The platform delivers every result
// (awaited tasks, the compliance and leaderboard callbacks, the submission handlers) on the main
// thread. The leaderboard identifier comes from the SDK settings (publisher.leaderboardId). Main
// thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/task/Task.h"
#include "sdk/publisher/PublisherTypes.h"

class PublisherSdkMgr {
 public:
  using Account = Sdk::Publisher::Account;

  // The handler of leaderboard results: 500102 shows the toast "用户需要登录", any other code only
  // writes a debug line.
  class LeaderboardCallback : public Sdk::Publisher::ILeaderboardCallback {
   public:
    void OnLeaderboardResult(int code, const std::string& message) override;
  };

  PublisherSdkMgr() = delete;

  // The leaderboard identifier, read from the settings once, on first use.
  static const std::string& LeaderboardId();
  // The one leaderboard handler, made by Init.
  static inline std::shared_ptr<LeaderboardCallback> leaderboardCallback;

  // Options (identifier and token, logging on, portrait, the Chinese mainland, Simplified Chinese;
  // account switch on, age-range mode off), then the platform, the sign-in panel's compliance
  // handler and the leaderboard handler.
  static void Init(const std::string& clientId, const std::string& clientToken);
  // The signed-in account, else a sign-in and the account after it; none when the player cancels
  // or the sign-in fails.
  static Engine::Task<std::optional<Account>> LoginAccount();
  // Signs in with the scope "basic_info"; logs the outcome and never fails. When the platform could
  // not store the new account (it lasts for this run only), the toast HeldInMemoryToast says so,
  // once a run.
  static Engine::Task<void> Login();
  static constexpr const char* HeldInMemoryToast = "无法保存账号，本次游戏进度不会保留";
  // The signed-in account or none; a failure is logged and gives none.
  static Engine::Task<std::optional<Account>> GetPlatformAccount();
  // Starts the compliance check; the result reaches LoginUI::ComplianceCallback.
  static void Startup(const std::string& userIdentifier);
  static void OpenLeaderboard();
  // Submits one score to the leaderboard; the toast "提交成功" or "提交失败" tells the outcome.
  static void SubmitScores(int64_t currScore);
};
