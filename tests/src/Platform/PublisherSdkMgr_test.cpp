// The publishing-platform wrapper over the stand-in (scripted dialogs) and the built toast template.
#include "Platform/PublisherSdkMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Game/Effects/AudioManager.h"
#include "Game/Effects/ToastManager.h"
#include "engine/core/Log.h"
#include "sdk/common/SdkSettings.h"
#include "sdk/publisher/Platform.h"
#include "src/Game/FeedbackFixture.h"

using namespace FeedbackTest;
using Engine::LogLevel;
using Sdk::Publisher::Platform;
using Account = PublisherSdkMgr::Account;

namespace {

// Answers the stand-in's sign-in confirmation for the player.
struct ScriptedDialogs : Sdk::Publisher::IPublisherPresenter {
  int asked = 0;
  std::vector<std::string> scopes;
  // Kept instead of called, so the sign-in stays open until the test decides. It remains set after
  // it has run.
  std::function<void(bool)> answer;
  bool boardShown = false;
  void ShowSignInConfirm(const std::vector<std::string>& s, std::function<void(bool)> done) override {
    ++asked;
    scopes = s;
    answer = std::move(done);
  }
  void ShowLeaderboard(const std::vector<Sdk::Publisher::ScoreEntry>&, std::function<void()>) override {
    boardShown = true;
  }
};

class PublisherSdkMgrTest : public FeedbackFixture {
 protected:
  void SetUp() override {
    FeedbackFixture::SetUp();
    Singleton<AudioManager>::Instance()->Init();
    // The dialogs are installed before the tests call Init, so a sign-in finds the scripted
    // answers from the start.
    Platform::SetPresenter(dialogs);
    Sdk::PublisherBehaviour quick;
    // Results are set to take 50 ms, about three frames at the harness's default 60 frames a
    // second, so tests have to step or await to see them.
    quick.resultDelayMs = 50;
    Platform::SetBehaviour(quick);
  }
  void Init() {
    Sdk::SdkSettings settings = Sdk::SdkSettings::Load();
    PublisherSdkMgr::Init(settings.publisher.clientId, settings.publisher.clientToken);
    // A fatal assertion leaves only this helper; the calling test still runs its next line.
    ASSERT_TRUE(Platform::IsInitialised()) << "the packaged sdk.json has the development identifiers";
  }
  // Starts LoginAccount, answers the dialog (when `answer` is set and one is shown), and awaits it.
  std::optional<Account> LoginAccount(std::optional<bool> answer) {
    // The sign-in is started first, because showing the dialog is what fills in dialogs->answer.
    // Awaiting before answering would leave the task waiting for a player who never replies.
    Engine::Task<std::optional<Account>> login = PublisherSdkMgr::LoginAccount();
    // Calling an empty std::function throws, so the answer is given only when a dialog has stored
    // its callback. With nullopt a dialog would stay unanswered.
    if (answer && dialogs->answer) dialogs->answer(*answer);
    return Await(login);
  }
  // The text of the newest toast once it is shown, or "".
  std::string LastToast() {
    // Holds at once when a toast is already up, so a test that expects a second toast has to clear
    // the first one before asking.
    h.StepUntil([] { return !ToastManager::Instance()->activeToasts.empty(); }, 600, "a toast");
    auto& toasts = ToastManager::Instance()->activeToasts;
    // After a timeout the test has already failed but execution goes on, and back() on an empty
    // list is undefined, hence the null path.
    ToastG* toast = toasts.empty() ? nullptr : toasts.back().Get();
    return toast ? toast->info->GetText() : "";
  }

  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
};

}  // namespace

TEST_F(PublisherSdkMgrTest, BeforeInitTheAccountLookUpAndTheSignInFailOnlyIntoTheLog) {
  // No answer is supplied because no dialog is expected; the attempt has to end by itself, with
  // both errors logged.
  std::optional<Account> account = LoginAccount(std::nullopt);
  EXPECT_FALSE(account);
  EXPECT_TRUE(h.Log().Contains("获取用户信息失败 ", LogLevel::Error));
  EXPECT_TRUE(h.Log().Contains("登录失败，出现异常：", LogLevel::Error));
  EXPECT_EQ(dialogs->asked, 0);
}

TEST_F(PublisherSdkMgrTest, InitPassesTheSettingsAndNeverLogsTheToken) {
  Init();
  std::string token = Sdk::SdkSettings::Load().publisher.clientToken;
  // An empty token would be found at position 0 of every line, so the search below means something
  // only for a non-empty one.
  ASSERT_FALSE(token.empty());
  for (const auto& line : h.Log().Lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
  EXPECT_TRUE(h.Log().Contains("publisher: initialised")) << "the platform's logging is on";
  EXPECT_TRUE(PublisherSdkMgr::leaderboardCallback);
}

TEST_F(PublisherSdkMgrTest, ACancelledSignInIsLoggedAndGivesNoAccount) {
  Init();
  std::optional<Account> account = LoginAccount(false);
  EXPECT_FALSE(account);
  EXPECT_EQ(dialogs->asked, 1);
  EXPECT_TRUE(h.Log().Contains("用户取消登录"));
}

TEST_F(PublisherSdkMgrTest, TheFirstSignInAsksForBasicInfoAndLaterOnesTakeTheAccountAtOnce) {
  Init();
  std::optional<Account> first = LoginAccount(true);
  // Fatal, because the checks below dereference the account.
  ASSERT_TRUE(first);
  EXPECT_EQ(dialogs->scopes, (std::vector<std::string>{"basic_info"}));
  EXPECT_TRUE(h.Log().Contains("登录成功，当前用户 ID：" + first->unionId));

  // Called directly and not through the fixture's helper, which awaits the task and would hide
  // whether it was already complete on return.
  Engine::Task<std::optional<Account>> again = PublisherSdkMgr::LoginAccount();
  ASSERT_TRUE(again.IsCompleted()) << "an account already signed in comes at once";
  EXPECT_EQ(again.Result(), first);
  EXPECT_EQ(dialogs->asked, 1) << "no second dialog";
}

TEST_F(PublisherSdkMgrTest, LeaderboardResultsShowTheSignInToastOrOnlyALogLine) {
  struct Case {
    int code;
    const char* toast;  // null: none
    const char* log;    // null: none
  };
  const std::vector<Case> cases = {
      {500102, "用户需要登录", nullptr},
      {500100, nullptr, "未处理的错误码: 500100, 消息: 坏请求"},
  };
  // The toast template is loaded ahead, as each case allows just one frame between the callback
  // and the check.
  Preload(ToastManager::ToastPath);
  PublisherSdkMgr::LeaderboardCallback callback;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Both are emptied for each case: the toast of 500102 would otherwise break the empty list
    // that 500100 expects, and old log lines could satisfy a later check.
    ToastManager::ClearAllToasts();
    h.Log().Clear();
    callback.OnLeaderboardResult(c.code, "坏请求");
    h.Step();
    auto& toasts = ToastManager::Instance()->activeToasts;
    if (c.toast) {
      ASSERT_EQ(toasts.size(), 1u);
      EXPECT_EQ(toasts.back()->info->GetText(), c.toast);
    } else {
      EXPECT_TRUE(toasts.empty());
    }
    // Checked both ways: 500102 must leave no unhandled-code line, while 500100 must leave one
    // that carries its code and message.
    EXPECT_EQ(h.Log().Contains("未处理的错误码"), c.log != nullptr);
    if (c.log) EXPECT_TRUE(h.Log().Contains(c.log));
  }
}

TEST_F(PublisherSdkMgrTest, ScoresGoToTheSettingsLeaderboardWithAToastForEitherOutcome) {
  Init();
  ASSERT_TRUE(LoginAccount(true));
  PublisherSdkMgr::SubmitScores(1234);
  // Waiting for the toast also waits for the submission's outcome, so the stored scores are read
  // only after it.
  EXPECT_EQ(LastToast(), "提交成功");
  std::vector<Sdk::Publisher::ScoreEntry> stored = Platform::StoredScores(PublisherSdkMgr::LeaderboardId());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].score, 1234);

  // Starts from the current behaviour, so the 50 ms delay is kept and only the outcome of a
  // submission changes.
  Sdk::PublisherBehaviour refuse = Platform::Behaviour();
  refuse.submitSucceeds = false;
  Platform::SetBehaviour(refuse);
  ToastManager::ClearAllToasts();
  PublisherSdkMgr::SubmitScores(99999);
  EXPECT_EQ(LastToast(), "提交失败");
  // 99999 is above 1234, so the unchanged entry shows that the refused score was not stored, and
  // not merely that a board kept the better of two.
  EXPECT_EQ(Platform::StoredScores(PublisherSdkMgr::LeaderboardId())[0].score, 1234);

  PublisherSdkMgr::OpenLeaderboard();
  EXPECT_TRUE(dialogs->boardShown) << "the settings' leaderboard and the collection \"public\"";
}
