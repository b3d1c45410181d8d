/*
 * Exercises two local JSON stores, one holding the signed-in account and one the score boards,
 * through round trips and damaged files. The damage tests make fresh temporary folders, plant text
 * at the store's own FilePath, call Load, and check the result, the single warning and what became
 * of the file. Damage to the account's identifiers or to the score file's outer shape gives an
 * empty result and moves the file aside. Lesser damage is mended or left out, and the file stays
 * where it was. The folders must exist before FilePath is asked for, since the path lies inside
 * them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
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
  // Load returns an optional, and an empty one simply compares unequal to the account, so a failed
  // load is reported here without a dereference.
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
  // Each case blocks the write differently: the parent is no directory, its link leads nowhere or
  // back to itself, the target name is taken by a directory, or the parent refuses new entries.
  const std::vector<Case> cases = {
      {"the folder is a file", [](const fs::path& user) { SdkTest::WriteText(user / "sdk", "x"); }},
      {"the folder is a dangling link", [](const fs::path& user) { fs::create_symlink(user / "gone", user / "sdk"); }},
      {"the folder is a link loop", [](const fs::path& user) { fs::create_symlink(user / "sdk", user / "sdk"); }},
      {"the account path is a folder",
       [](const fs::path& user) { fs::create_directories(user / "sdk" / "publisher-account.json"); }},
      {"the folder is read-only",
       [](const fs::path& user) {
         fs::create_directories(user / "sdk");
         // Read and execute without write lets the folder be entered and listed, but no file can
         // be created in it.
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
    // This covers Load as well as Save. A store that cannot be reached is reported only through
    // the return value and the text in why, whereas unreadable content does log a warning.
    EXPECT_EQ(log.Lines().size(), 0u) << "the caller says what it does about it";
    // Gives the owner full rights again before the temporary folders go out of scope. The
    // error_code overload is needed because "sdk" may be a dangling link or a loop here, where the
    // other overload would throw.
    std::error_code ec;
    fs::permissions(folders.user / "sdk", fs::perms::owner_all, ec);
  }
}

TEST(LocalAccountStore, AFileWithoutItsIdentifiersMeansNobodyIsSignedInAndIsKeptAside) {
  const std::string good = R"({"version":1,"unionId":"u1","openId":"o1","nickname":"玩家","scopes":["basic_info"]})";
  // The baseline has to parse first; otherwise the entries below could fail for a reason they all
  // share instead of their own defect.
  ASSERT_TRUE(LocalAccountStore::Parse(good).has_value());
  // The version must be present and equal to 1, and both identifiers must be usable strings: an
  // empty one, a number or a path such as "../../etc" is refused. A lone surrogate in unionId is
  // fatal too, although in a nickname it is only replaced.
  const std::vector<std::string> corrupt = {
      "",
      "{",
      "[]",
      R"({"version":2,"unionId":"u1","openId":"o1","nickname":"n","scopes":[]})",
      R"({"unionId":"u1","openId":"o1","nickname":"n","scopes":[]})",
      R"({"version":1,"unionId":"","openId":"o1","nickname":"n","scopes":[]})",
      R"({"version":1,"unionId":"../../etc","openId":"o1","nickname":"n","scopes":[]})",
      R"({"version":1,"unionId":"u1","openId":7,"nickname":"n","scopes":[]})",
      R"({"version":1,"unionId":"u1\ud800","openId":"o1","nickname":"n","scopes":[]})",
      R"({"version":1,"unionId":"u1","openId":)",
  };
  for (const std::string& text : corrupt) {
    SdkTest::TempFolders folders;
    SdkTest::WriteText(LocalAccountStore::FilePath(), text);
    LogCapture log;
    EXPECT_FALSE(LocalAccountStore::Load().has_value()) << text;
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1) << text;
    const std::filesystem::path aside = LocalAccountStore::FilePath().string() + ".unreadable";
    EXPECT_EQ(SdkTest::ReadText(aside), text) << "kept for the next sign-in not to overwrite it";
    // The file was moved, not copied, so a further Load would find no file, as before any sign-in.
    EXPECT_FALSE(std::filesystem::exists(LocalAccountStore::FilePath()));
  }
}

TEST(LocalAccountStore, WhatDoesNotReadBesideTheIdentifiersIsMendedAndTheAccountKept) {
  // The nickname is passed as raw JSON, quotes included, so that a case can also supply something
  // that is no string, such as 7.
  const auto file = [](const std::string& nickname, const std::string& scopes = R"(["basic_info"])") {
    return R"({"version":1,"unionId":"u1","openId":"o1","nickname":)" + nickname + R"(,"scopes":)" + scopes + "}";
  };
  std::string han;
  for (int i = 0; i < 10000; ++i) han += "甲";
  struct Case {
    const char* what;
    std::string text;
    std::string nickname;
    // Most cases expect this default. Scopes that are no list give an empty one, while inside a
    // list only the bad entries go: 1 and "../x" are dropped and "basic_info" stays.
    std::vector<std::string> scopes = {"basic_info"};
  };
  // Nicknames are cut to 64 bytes on a character boundary. The Chinese character takes 3 bytes, so
  // 21 of them fit in 63 bytes and a 22nd would need 66. In the invalid UTF-8 case each of the
  // five bad bytes becomes its own U+FFFD. Its literal is split before the b because b is a hex
  // digit and would otherwise be read as part of the \x80 escape.
  const std::vector<Case> cases = {
      {"a 10,000-character nickname", file('"' + std::string(10000, 'x') + '"'), std::string(64, 'x')},
      {"10,000 Chinese characters, cut on a whole one", file('"' + han + '"'), han.substr(0, 63)},
      {"a lone surrogate escape", file(R"("对手\ud800甲")"), "对手\uFFFD甲"},
      {"a lone low surrogate escape", file(R"("\udc00")"), "\uFFFD"},
      {"a surrogate pair stays", file(R"("\ud83d\ude00\ud800")"), "\U0001F600\uFFFD"},
      {"invalid UTF-8",
       file("\"a\xc3\xff\xed\xa0\x80"
            "b\""),
       "a\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDb"},
      {"a nickname that is no string", file("7"), "玩家"},
      {"no nickname", R"({"version":1,"unionId":"u1","openId":"o1","scopes":["basic_info"]})", "玩家"},
      {"scopes that are no list", file(R"("n")", R"("basic_info")"), "n", {}},
      {"a scope of the wrong kind", file(R"("n")", R"([1,"basic_info","../x"])"), "n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SdkTest::TempFolders folders;
    SdkTest::WriteText(LocalAccountStore::FilePath(), c.text);
    LogCapture log;
    std::optional<Account> account = LocalAccountStore::Load();
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->unionId, "u1");
    EXPECT_EQ(account->openId, "o1");
    EXPECT_EQ(account->nickname, c.nickname);
    EXPECT_EQ(account->scopes, c.scopes);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    EXPECT_EQ(SdkTest::ReadText(LocalAccountStore::FilePath()), c.text) << "the file stays as it was";
    // A mended account must pass through Serialize and Parse unchanged, so storing it does not
    // alter the nickname or scopes a second time.
    EXPECT_EQ(LocalAccountStore::Parse(LocalAccountStore::Serialize(*account)), account) << "and stores as it reads";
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
  // Each account has one row. The 80 leaves my 120 alone, then 450 replaces it and moves me ahead
  // of the 300. The 5 went to another board and does not show here.
  const std::vector<ScoreEntry> expected = {{"me", "我", 450}, {"other", "别人", 300}};
  EXPECT_EQ(boards.at("board"), expected);
  ASSERT_TRUE(LocalScoreStore::Save(boards));
  EXPECT_EQ(LocalScoreStore::Load(), boards);
}

TEST(LocalScoreStore, AFileThatDoesNotReadAtAllReadsAsNoScoresAndIsKeptAside) {
  // The last entry is well formed and holds a valid row. Only its padding, 4 << 20 or 4,194,304
  // spaces, makes it unacceptable, so an oversized file is refused whatever it contains.
  const std::vector<std::string> corrupt = {
      "",
      "null",
      "[1]",
      R"({"version":1})",
      R"({"version":2,"boards":{}})",
      R"({"version":1,"boards":[]})",
      R"({"version":1,"boards":{"b":[{"unionId":"me","nickname":"n","score":1}]}})" + std::string(4 << 20, ' '),
  };
  for (const std::string& text : corrupt) {
    SCOPED_TRACE(text.substr(0, 80));
    SdkTest::TempFolders folders;
    SdkTest::WriteText(LocalScoreStore::FilePath(), text);
    LogCapture log;
    EXPECT_TRUE(LocalScoreStore::Load().empty());
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both texts, one of which is over
    // 4 MB; the trace above is cut to 80 characters for the same reason.
    EXPECT_TRUE(SdkTest::ReadText(LocalScoreStore::FilePath().string() + ".unreadable") == text)
        << "kept for the next score not to overwrite it";
    EXPECT_FALSE(std::filesystem::exists(LocalScoreStore::FilePath()));
  }
}

TEST(LocalScoreStore, ARowThatDoesNotReadIsLeftOutAndTheOthersAreKept) {
  // 100 rows, scores 100 down to 1; row 50 (score 51) is the one that changes.
  const auto row = [](int i, const std::string& nickname) {
    return R"({"unionId":"u)" + std::to_string(i) + R"(","nickname":)" + nickname + R"(,"score":)" +
           std::to_string(101 - i) + "}";
  };
  // Builds the whole file with row 50 swapped for the given text. A different tail replaces the
  // closing brackets, either to cut the file off or to add a second board.
  const auto file = [&](const std::string& changed, const std::string& tail = "]}}") {
    std::string text = R"({"version":1,"boards":{"board":[)";
    for (int i = 1; i <= 100; ++i) text += (i > 1 ? "," : "") + (i == 50 ? changed : row(i, R"("n")"));
    return text + tail;
  };
  struct Case {
    const char* what;
    std::string text;
    size_t rows;
  };
  // A bad row costs only itself, so 99 remain. A bad nickname drops the row here, where the
  // account store would mend it. In the duplicate case row 50 becomes a second u1 with score 7,
  // which folds into the existing 100 and leaves 99 accounts. The cut-off file still has 100
  // complete rows, and the malformed board "x" is dropped without touching the one beside it.
  const std::vector<Case> cases = {
      {"a 10,000-character nickname", file(row(50, '"' + std::string(10000, 'x') + '"')), 99},
      {"a lone surrogate escape", file(row(50, R"("对手\ud800甲")")), 99},
      {"invalid UTF-8", file(row(50, "\"\xc3\"")), 99},
      {"a score of the wrong kind", file(R"({"unionId":"u50","nickname":"n","score":1.5})"), 99},
      {"a row that is no object", file("[1,2]"), 99},
      {"a broken row", file(R"({"unionId": ,"nickname":"n"})"), 99},
      {"an empty row", file(" "), 99},
      {"one account twice (its best stays)", file(R"({"unionId":"u1","nickname":"n","score":7})"), 99},
      {"the file cut off after a row", file(row(50, R"("n")"), ""), 100},
      {"a board that is no list beside", file(row(50, R"("n")"), R"(],"x":{}}})"), 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SdkTest::TempFolders folders;
    SdkTest::WriteText(LocalScoreStore::FilePath(), c.text);
    LogCapture log;
    LocalScoreStore::Boards boards = LocalScoreStore::Load();
    ASSERT_EQ(boards.size(), 1u);
    const std::vector<ScoreEntry>& entries = boards.at("board");
    EXPECT_EQ(entries.size(), c.rows);
    EXPECT_EQ(entries.front(), (ScoreEntry{"u1", "n", 100}));
    // The last row lies well after the damaged one, so finding it shows that reading resumed
    // behind row 50 and did not stop there.
    EXPECT_EQ(entries.back(), (ScoreEntry{"u100", "n", 1}));
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    EXPECT_EQ(SdkTest::ReadText(LocalScoreStore::FilePath()), c.text) << "read, not moved";
  }
}

}  // namespace
