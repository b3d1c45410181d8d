#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "sdk/SdkTestEnv.h"
#include "sdk/publisher/LocalAccountStore.h"
#include "sdk/publisher/LocalScoreStore.h"

using namespace Sdk::Publisher;
using Engine::LogCapture;
using Engine::LogLevel;

namespace {

TEST(LocalAccountStore, AnAccountSurvivesSaveAndLoadAndTheFileHoldsIdentifiersOnly) {
  SdkTest::TempFolders folders;
  EXPECT_FALSE(LocalAccountStore::Load().has_value()) << "no file: nobody has signed in";
  Account a = LocalAccountStore::Create({kScopeBasicInfo});
  Account b = LocalAccountStore::Create({kScopeBasicInfo});
  EXPECT_NE(a.unionId, b.unionId) << "fresh identifiers each time";
  EXPECT_EQ(a.unionId.size(), 32u);
  ASSERT_TRUE(LocalAccountStore::Save(a));
  EXPECT_EQ(LocalAccountStore::Load(), a);
  std::string text = SdkTest::ReadText(LocalAccountStore::FilePath());
  EXPECT_EQ(text.find("token"), std::string::npos);
  EXPECT_EQ(LocalAccountStore::FilePath(), folders.user / "sdk" / "publisher-account.json");
}

TEST(LocalAccountStore, AnAccountThatCannotBeStoredSaysWhereAndWhy) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const fs::path& user)> plant;
  };
  const std::vector<Case> cases = {
      {"the folder is a file", [](const fs::path& user) { SdkTest::WriteText(user / "sdk", "x"); }},
      {"the folder is a dangling link", [](const fs::path& user) { fs::create_symlink(user / "gone", user / "sdk"); }},
      {"the folder is a link loop", [](const fs::path& user) { fs::create_symlink(user / "sdk", user / "sdk"); }},
      {"the account path is a folder",
       [](const fs::path& user) { fs::create_directories(user / "sdk" / "publisher-account.json"); }},
      {"the folder is read-only",
       [](const fs::path& user) {
         fs::create_directories(user / "sdk");
         fs::permissions(user / "sdk", fs::perms::owner_read | fs::perms::owner_exec);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SdkTest::TempFolders folders;
    c.plant(folders.user);
    if (std::string(c.what) == "the folder is read-only" && ::geteuid() == 0) continue;  // root writes anyway
    LogCapture log;
    EXPECT_FALSE(LocalAccountStore::Load().has_value());
    std::string why;
    EXPECT_FALSE(LocalAccountStore::Save(LocalAccountStore::Create({kScopeBasicInfo}), &why));
    EXPECT_NE(why.find(LocalAccountStore::FilePath().string()), std::string::npos) << why;
    EXPECT_EQ(log.Lines().size(), 0u) << "the caller says what it does about it";
    std::error_code ec;
    fs::permissions(folders.user / "sdk", fs::perms::owner_all, ec);
  }
}

TEST(LocalAccountStore, ACorruptFileMeansNobodyIsSignedInWithOneWarning) {
  const std::string good = R"({"version":1,"unionId":"u1","openId":"o1","nickname":"玩家","scopes":["basic_info"]})";
  ASSERT_TRUE(LocalAccountStore::Parse(good).has_value());
  const std::vector<std::string> corrupt = {
      "",
      "{",
      "[]",
      R"({"version":2,"unionId":"u1","openId":"o1","nickname":"n","scopes":[]})",
      R"({"unionId":"u1","openId":"o1","nickname":"n","scopes":[]})",
      R"({"version":1,"unionId":"","openId":"o1","nickname":"n","scopes":[]})",
      R"({"version":1,"unionId":"../../etc","openId":"o1","nickname":"n","scopes":[]})",
      R"({"version":1,"unionId":"u1","openId":7,"nickname":"n","scopes":[]})",
      R"({"version":1,"unionId":"u1","openId":"o1","nickname":"n","scopes":"basic_info"})",
      R"({"version":1,"unionId":"u1","openId":"o1","nickname":"n","scopes":[1]})",
      R"({"version":1,"unionId":"u1","openId":"o1","nickname":")" + std::string(65, 'x') + R"(","scopes":[]})",
      "{\"version\":1,\"unionId\":\"u1\",\"openId\":\"o1\",\"nickname\":\"\xc3\",\"scopes\":[]}",
  };
  for (const std::string& text : corrupt) {
    SdkTest::TempFolders folders;
    SdkTest::WriteText(LocalAccountStore::FilePath(), text);
    LogCapture log;
    EXPECT_FALSE(LocalAccountStore::Load().has_value()) << text;
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1) << text;
  }
}

TEST(LocalScoreStore, EachBoardKeepsEveryAccountsBestScoreBestFirst) {
  SdkTest::TempFolders folders;
  Account me{"me", "o1", "我", {}};
  Account other{"other", "o2", "别人", {}};
  LocalScoreStore::Boards boards;
  ASSERT_TRUE(LocalScoreStore::Record(boards, "board", me, 120));
  LocalScoreStore::Record(boards, "board", other, 300);
  LocalScoreStore::Record(boards, "board", me, 80);  // lower: the best stays
  LocalScoreStore::Record(boards, "board", me, 450);
  LocalScoreStore::Record(boards, "second", me, 5);
  const std::vector<ScoreEntry> expected = {{"me", "我", 450}, {"other", "别人", 300}};
  EXPECT_EQ(boards.at("board"), expected);
  ASSERT_TRUE(LocalScoreStore::Save(boards));
  EXPECT_EQ(LocalScoreStore::Load(), boards);
}

TEST(LocalScoreStore, ACorruptFileReadsAsNoScoresWithOneWarning) {
  const std::string entry = R"({"unionId":"me","nickname":"n","score":1})";
  const std::vector<std::string> corrupt = {
      "",
      "null",
      R"({"version":1})",
      R"({"version":1,"boards":[]})",
      R"({"version":1,"boards":{"b":{}}})",
      R"({"version":1,"boards":{"b":[{"unionId":"me","nickname":"n"}]}})",
      R"({"version":1,"boards":{"b":[{"unionId":"me","nickname":"n","score":1.5}]}})",
      R"({"version":1,"boards":{"b":[{"unionId":"me","nickname":"n","score":18446744073709551615}]}})",
      R"({"version":1,"boards":{"b":[{"unionId":"","nickname":"n","score":1}]}})",
      R"({"version":1,"boards":{"b":[)" + entry + "," + entry + "]}}",  // one account twice
      R"({"version":1,"boards":{"b":[)" + entry + "]}",                 // cut off
  };
  for (const std::string& text : corrupt) {
    SdkTest::TempFolders folders;
    SdkTest::WriteText(LocalScoreStore::FilePath(), text);
    LogCapture log;
    EXPECT_TRUE(LocalScoreStore::Load().empty()) << text;
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1) << text;
  }
}

}  // namespace
