#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "sdk/SdkTestEnv.h"
#include "sdk/publisher/LocalAccountStore.h"
#include "sdk/publisher/LocalScoreStore.h"
#include "sdk/publisher/Platform.h"

using namespace Sdk;
using namespace Sdk::Publisher;
using Engine::App;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Task;

namespace {

const std::string kClientId = "abcdefghij01234567";
const std::string kToken = "Token0123456789abcdefghijklmnopqrstuvwxy";
const std::string kBoard = "board0123456789abc";

// A presenter the test drives: it records what it is asked to show and answers for the player.
struct ScriptedDialogs : IPublisherPresenter {
  int confirmsShown = 0;
  std::vector<std::string> lastScopes;
  std::function<void(bool)> answer;
  std::optional<std::vector<ScoreEntry>> board;
  std::function<void()> closeBoard;

  void ShowSignInConfirm(const std::vector<std::string>& scopes, std::function<void(bool)> done) override {
    ++confirmsShown;
    lastScopes = scopes;
    answer = std::move(done);
  }
  void ShowLeaderboard(const std::vector<ScoreEntry>& entries, std::function<void()> onClosed) override {
    board = entries;
    closeBoard = std::move(onClosed);
  }
};

struct BoardResults : ILeaderboardCallback {
  std::vector<int> codes;
  void OnLeaderboardResult(int code, const std::string&) override { codes.push_back(code); }
};

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogs = std::make_shared<ScriptedDialogs>();
    Platform::SetPresenter(dialogs);
    Platform::SetLeaderboardCallback(boardResults);
    Platform::SetComplianceCallback([this](int code, const std::string& message) {
      compliance.push_back(code);
      complianceOnMain = complianceOnMain && std::this_thread::get_id() == mainThread;
    });
  }
  void Init() {
    PlatformOptions o;
    o.clientId = kClientId;
    o.clientToken = kToken;
    o.debug = true;
    ASSERT_TRUE(Platform::Init(o));
  }
  // Signs in through the confirmation dialog.
  Account SignInConfirmed() {
    Task<Account> t = Platform::SignIn({kScopeBasicInfo});
    EXPECT_TRUE(dialogs->answer);
    if (dialogs->answer) dialogs->answer(true);
    EXPECT_TRUE(app.StepUntil([&] { return t.IsCompleted(); }, 60));
    return t.Result();
  }
  void Submit(int64_t score) {
    Platform::SubmitScores(
        {{kBoard, score}}, [this] { submits.push_back("ok"); },
        [this](int code, const std::string&) { submits.push_back(std::to_string(code)); });
    app.StepFrames(30);
  }

  SdkTest::TempFolders folders;
  App app;
  std::thread::id mainThread = std::this_thread::get_id();
  std::shared_ptr<ScriptedDialogs> dialogs;
  std::shared_ptr<BoardResults> boardResults = std::make_shared<BoardResults>();
  std::vector<int> compliance;
  bool complianceOnMain = true;
  std::vector<std::string> submits;
};

TEST_F(PlatformTest, InitAcceptsAnyValueOfTheRightFormAndNeverLogsTheToken) {
  struct Case {
    std::string id, token;
    const char* field;
  };
  const std::vector<Case> refused = {
      {"", kToken, "identifier"},
      {"ABCDEFGHIJ01234567", kToken, "identifier"},
      {"abcdefghij0123456", kToken, "identifier"},
      {"abcdefghij-1234567", kToken, "identifier"},
      {kClientId, "", "token"},
      {kClientId, kToken + "0", "token"},
      {kClientId, "Token0123456789abcdefghijklmnopqrstuvw_y", "token"},
  };
  for (const Case& c : refused) {
    LogCapture log;
    PlatformOptions o;
    o.clientId = c.id;
    o.clientToken = c.token;
    EXPECT_FALSE(Platform::Init(o)) << c.id << " " << c.token;
    EXPECT_TRUE(log.Contains(c.field, LogLevel::Error));
    if (!c.token.empty()) EXPECT_FALSE(log.Contains(c.token));
  }
  EXPECT_FALSE(Platform::IsInitialised());
  Task<std::optional<Account>> before = Platform::CurrentAccount();
  EXPECT_TRUE(before.IsFaulted()) << "no account can be read before Init";

  LogCapture log;
  Init();
  SignInConfirmed();
  Platform::StartCompliance("u");
  app.StepFrames(30);
  EXPECT_FALSE(log.Contains(kToken));
}

TEST_F(PlatformTest, TheFirstSignInAsksThePlayerAndLaterOnesUseTheStoredAccount) {
  Init();
  Task<std::optional<Account>> none = Platform::CurrentAccount();
  ASSERT_TRUE(none.IsCompleted());
  EXPECT_FALSE(none.Result().has_value());

  Task<Account> first = Platform::SignIn({kScopeBasicInfo});
  Task<Account> again = Platform::SignIn({kScopeBasicInfo});  // while the dialog is up: the same sign-in
  EXPECT_EQ(dialogs->confirmsShown, 1);
  EXPECT_EQ(dialogs->lastScopes, std::vector<std::string>{"basic_info"});
  app.StepFrames(5);
  EXPECT_FALSE(first.IsCompleted()) << "waits for the player";
  dialogs->answer(true);
  EXPECT_FALSE(first.IsCompleted()) << "the result comes after the platform's delay";
  ASSERT_TRUE(app.StepUntil([&] { return first.IsCompleted() && again.IsCompleted(); }, 60));
  Account account = first.Result();
  EXPECT_EQ(again.Result(), account);
  EXPECT_FALSE(account.unionId.empty());
  EXPECT_EQ(account.scopes, std::vector<std::string>{"basic_info"});
  EXPECT_EQ(LocalAccountStore::Load(), account) << "kept in the per-user folder";

  Task<std::optional<Account>> current = Platform::CurrentAccount();
  ASSERT_TRUE(current.IsCompleted()) << "the current account comes at once";
  EXPECT_EQ(current.Result(), account);
  Task<Account> later = Platform::SignIn({kScopeBasicInfo});
  ASSERT_TRUE(app.StepUntil([&] { return later.IsCompleted(); }, 60));
  EXPECT_EQ(later.Result(), account);
  EXPECT_EQ(dialogs->confirmsShown, 1) << "no dialog once an account is stored";
}

TEST_F(PlatformTest, ACancelledSignInFailsWithSignInCanceledAndStoresNothing) {
  Init();
  Task<Account> t = Platform::SignIn({kScopeBasicInfo});
  dialogs->answer(false);
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_THROW(t.Result(), SignInCanceled);
  EXPECT_FALSE(std::filesystem::exists(LocalAccountStore::FilePath()));
  EXPECT_FALSE(Platform::CurrentAccount().Result().has_value());

  Platform::SignIn({kScopeBasicInfo}).Forget();
  EXPECT_EQ(dialogs->confirmsShown, 2) << "the next sign-in asks again";
}

TEST_F(PlatformTest, OtherSignInFailuresArePublisherErrorsButNotCancellations) {
  Task<Account> early = Platform::SignIn({kScopeBasicInfo});
  Init();
  Task<Account> noScope = Platform::SignIn({});
  for (Task<Account>* t : {&early, &noScope}) {
    ASSERT_TRUE(t->IsFaulted());
    try {
      t->Result();
    } catch (const SignInCanceled&) {
      ADD_FAILURE() << "not a cancellation";
    } catch (const PublisherError&) {
    }
  }
  EXPECT_EQ(dialogs->confirmsShown, 0);
}

TEST_F(PlatformTest, AnAccountStoredInAnEarlierSessionIsSignedInAtOnce) {
  Account stored{"union0001", "open0001", "玩家1234", {"basic_info"}};
  ASSERT_TRUE(LocalAccountStore::Save(stored));
  Init();
  EXPECT_EQ(Platform::CurrentAccount().Result(), stored);
}

TEST_F(PlatformTest, ACorruptAccountFileMeansNobodyIsSignedInAndTheNextSignInReplacesIt) {
  SdkTest::WriteText(LocalAccountStore::FilePath(), "{\"version\":1,\"unionId\":");
  LogCapture log;
  Init();
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
  EXPECT_FALSE(Platform::CurrentAccount().Result().has_value());
  Account account = SignInConfirmed();
  EXPECT_EQ(LocalAccountStore::Load(), account);
  EXPECT_EQ(SdkTest::ReadText(LocalAccountStore::FilePath().string() + ".unreadable"), "{\"version\":1,\"unionId\":");
}

TEST_F(PlatformTest, AnAccountThatCannotBeStoredIsHeldInMemoryForTheRun) {
  SdkTest::WriteText(folders.user / "sdk", "a file where the folder should be");
  Init();
  LogCapture log;
  Account account = SignInConfirmed();
  EXPECT_FALSE(account.unionId.empty());
  EXPECT_EQ(Platform::CurrentAccount().Result(), account);
  EXPECT_TRUE(Platform::AccountHeldInMemory());
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
  EXPECT_TRUE(log.Contains(LocalAccountStore::FilePath().string(), LogLevel::Warning));
  Task<Account> again = Platform::SignIn({kScopeBasicInfo});
  ASSERT_TRUE(app.StepUntil([&] { return again.IsCompleted(); }, 60));
  EXPECT_EQ(again.Result(), account);
  EXPECT_EQ(dialogs->confirmsShown, 1) << "the account of this run signs in again at once";
  EXPECT_EQ(SdkTest::ReadText(folders.user / "sdk"), "a file where the folder should be");
  Platform::StartCompliance(account.unionId);
  app.StepFrames(30);
  EXPECT_EQ(compliance, std::vector<int>{kComplianceAdmitted}) << "the check takes the account of this run";
}

TEST_F(PlatformTest, AStartRemovesTheTemporariesThatGoneWritersOfItsFilesLeft) {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string gone = ".tmp" + std::to_string(child), alive = ".tmp" + std::to_string(::getppid()) + "-x-1";
  const std::vector<std::filesystem::path> files = {LocalAccountStore::FilePath(), LocalScoreStore::FilePath(),
                                                    folders.user / "prefs.txt"};
  for (const auto& f : files) {
    SdkTest::WriteText(f.string() + gone, "half");
    SdkTest::WriteText(f.string() + alive, "being written");
  }
  Init();
  Engine::Prefs::Reload();
  Engine::Prefs::GetInt("SFXVolume", 0);
  for (const auto& f : files) {
    EXPECT_FALSE(std::filesystem::exists(f.string() + gone)) << f;
    EXPECT_TRUE(std::filesystem::exists(f.string() + alive)) << f << ": another game may be writing it";
  }
}

TEST_F(PlatformTest, AStoredAccountIsNotHeldInMemory) {
  Init();
  SignInConfirmed();
  EXPECT_FALSE(Platform::AccountHeldInMemory());
}

TEST_F(PlatformTest, TheComplianceCodeComesFromTheSettingsAndArrivesOnTheMainThread) {
  struct Case {
    const char* file;  // per-user sdk.json, or null
    const char* env;   // VELTRANE_PUBLISHER_COMPLIANCE_CODE, or null
    int expected;
  };
  const std::vector<Case> cases = {
      {nullptr, nullptr, 500},
      {R"({"publisher": {"complianceCode": 1030}})", nullptr, 1030},
      {R"({"publisher": {"complianceCode": 1030}})", "1095", 1095},
      {"garbage", nullptr, 500},
  };
  for (const Case& c : cases) {
    if (c.file) SdkTest::WriteText(folders.user / "sdk.json", c.file);
    if (c.env) ::setenv("VELTRANE_PUBLISHER_COMPLIANCE_CODE", c.env, 1);
    EXPECT_EQ(SdkSettings::Load().publisher.behaviour.complianceCode, c.expected) << (c.file ? c.file : "-");
    std::filesystem::remove(folders.user / "sdk.json");
    ::unsetenv("VELTRANE_PUBLISHER_COMPLIANCE_CODE");
  }

  SdkTest::WriteText(folders.user / "sdk.json", R"({"publisher": {"complianceCode": 1030, "resultDelayMs": 100}})");
  Init();  // Init reads the settings
  Platform::StartCompliance("union0001");
  app.StepFrames(3);
  EXPECT_TRUE(compliance.empty()) << "the result comes after the delay";
  app.StepFrames(10);
  EXPECT_EQ(compliance, std::vector<int>{1030});

  PublisherBehaviour b = Platform::Behaviour();
  b.complianceCode = 500;
  Platform::SetBehaviour(b);
  Platform::StartCompliance("union0001");
  Platform::StartCompliance("");
  app.StepFrames(10);
  EXPECT_EQ(compliance, (std::vector<int>{1030, 500, kComplianceNoUser}));
  EXPECT_TRUE(complianceOnMain);
}

TEST_F(PlatformTest, SubmittedScoresAreStoredAndListedByTheLeaderboardPanel) {
  Init();
  Submit(100);
  Platform::OpenLeaderboard(kBoard, kPublicCollection);
  app.StepFrames(30);
  EXPECT_EQ(submits, std::vector<std::string>{std::to_string(kLeaderboardNeedsSignIn)}) << "nobody signed in";
  EXPECT_EQ(boardResults->codes, std::vector<int>{kLeaderboardNeedsSignIn});
  EXPECT_FALSE(dialogs->board.has_value());

  Account me = SignInConfirmed();
  submits.clear();
  Submit(100);
  Submit(40);
  Platform::SubmitScores({{"short", 1}}, nullptr,
                         [this](int code, const std::string&) { submits.push_back(std::to_string(code)); });
  app.StepFrames(30);
  EXPECT_EQ(submits, (std::vector<std::string>{"ok", "ok", std::to_string(kLeaderboardBadRequest)}));
  const std::vector<ScoreEntry> expected = {{me.unionId, me.nickname, 100}};
  EXPECT_EQ(Platform::StoredScores(kBoard), expected);
  EXPECT_EQ(LocalScoreStore::Load().at(kBoard), expected) << "kept in the per-user folder";

  Platform::OpenLeaderboard(kBoard, "friends");
  app.StepFrames(30);
  EXPECT_EQ(boardResults->codes, (std::vector<int>{kLeaderboardNeedsSignIn, kLeaderboardBadRequest}));
  Platform::OpenLeaderboard(kBoard, kPublicCollection);
  ASSERT_TRUE(dialogs->board.has_value());
  EXPECT_EQ(*dialogs->board, expected);
  EXPECT_TRUE(Platform::IsLeaderboardOpen());
  dialogs->closeBoard();
  EXPECT_FALSE(Platform::IsLeaderboardOpen());
}

TEST_F(PlatformTest, ASubmissionRefusedByTheSettingsStoresNothing) {
  Init();
  SignInConfirmed();
  PublisherBehaviour b = Platform::Behaviour();
  b.submitSucceeds = false;
  Platform::SetBehaviour(b);
  Submit(70);
  EXPECT_EQ(submits, std::vector<std::string>{std::to_string(kSubmitRejected)});
  EXPECT_TRUE(Platform::StoredScores(kBoard).empty());
  EXPECT_FALSE(std::filesystem::exists(LocalScoreStore::FilePath()));
}

TEST_F(PlatformTest, AScoreFileWithARowThatDoesNotReadKeepsItsOtherRowsPastTheNextScore) {
  std::string text = R"({"version":1,"boards":{")" + kBoard + R"(":[)";
  for (int i = 1; i <= 100; ++i) {
    std::string nickname = i == 50 ? "对手\\ud800甲" : "n";  // a lone surrogate escape in one row
    text += (i > 1 ? "," : "") + std::string(R"({"unionId":"u)") + std::to_string(i) + R"(","nickname":")" + nickname +
            R"(","score":)" + std::to_string(1000 + i) + "}";
  }
  SdkTest::WriteText(LocalScoreStore::FilePath(), text + "]}}");
  Init();
  Account me = SignInConfirmed();
  Submit(5);
  EXPECT_EQ(submits, std::vector<std::string>{"ok"});
  std::vector<ScoreEntry> board = Platform::StoredScores(kBoard);
  ASSERT_EQ(board.size(), 100u) << "99 rows read and the new one";
  EXPECT_EQ(board.front(), (ScoreEntry{"u100", "n", 1100}));
  EXPECT_EQ(board.back(), (ScoreEntry{me.unionId, me.nickname, 5}));
  EXPECT_EQ(LocalScoreStore::Load().at(kBoard), board) << "and stored so";
}

TEST_F(PlatformTest, AnAccountWhoseNicknameDoesNotReadIsStillTheSameAccount) {
  Account stored{"union0001", "open0001", "玩家1234", {"basic_info"}};
  std::string text = LocalAccountStore::Serialize(stored);
  text.replace(text.find("玩家1234"), std::string("玩家1234").size(), std::string(10000, 'x'));
  SdkTest::WriteText(LocalAccountStore::FilePath(), text);
  Init();
  std::optional<Account> current = Platform::CurrentAccount().Result();
  ASSERT_TRUE(current.has_value());
  EXPECT_EQ(current->unionId, stored.unionId);
  EXPECT_EQ(current->openId, stored.openId);
  Task<Account> signIn = Platform::SignIn({kScopeBasicInfo});
  ASSERT_TRUE(app.StepUntil([&] { return signIn.IsCompleted(); }, 60));
  EXPECT_EQ(signIn.Result().unionId, stored.unionId);
  EXPECT_EQ(dialogs->confirmsShown, 0) << "no new account";
}

TEST_F(PlatformTest, AnUnreadableScoreFileIsKeptAsideAndTheNextScoreStartsANewOne) {
  const std::string unreadable = "{\"version\":1,\"boards\":";
  SdkTest::WriteText(LocalScoreStore::FilePath(), unreadable);
  Init();
  Account me = SignInConfirmed();
  LogCapture log;
  EXPECT_TRUE(Platform::StoredScores(kBoard).empty());
  Submit(9);
  EXPECT_EQ(submits, std::vector<std::string>{"ok"});
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
  EXPECT_EQ(LocalScoreStore::Load().at(kBoard), (std::vector<ScoreEntry>{{me.unionId, me.nickname, 9}}));
  EXPECT_EQ(SdkTest::ReadText(LocalScoreStore::FilePath().string() + ".unreadable"), unreadable);
}

}  // namespace
