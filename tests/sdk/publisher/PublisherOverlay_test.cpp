// The dialogs of the publishing-platform stand-in, clicked through as a player would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/SdkTestEnv.h"
#include "sdk/publisher/Platform.h"
#include "support/Harness.h"

using namespace Engine;
using namespace Sdk;
using namespace Sdk::Publisher;
using TestSupport::Harness;
using TestSupport::HarnessOptions;

namespace {

const std::string kBoard = "board0123456789abc";

class PublisherOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HarnessOptions options;
    options.packageDir = folders.packaged;
    options.dataDir = folders.user;
    h = std::make_unique<Harness>(options);
    game = Node::Create("Game");
    game->AddComponent<Canvas>()->SetSortingOrder(3);
    game->AddComponent<GraphicRaycaster>();
    std::shared_ptr<Node> fill = Node::Create("Fill", game.get());
    fill->StretchToParent();
    fill->AddComponent<Image>()->SetColor(Color::White());

    PublisherBehaviour b;
    b.resultDelayMs = 0;
    Platform::SetBehaviour(b);
    PlatformOptions o;
    o.clientId = "abcdefghij01234567";
    o.clientToken = "Token0123456789abcdefghijklmnopqrstuvwxy";
    ASSERT_TRUE(Platform::Init(o));
  }
  std::string TextOf(const std::string& path) {
    Node* n = h->Require(path);
    Text* t = n ? n->GetComponent<Text>() : nullptr;
    return t ? t->GetText() : "";
  }

  SdkTest::TempFolders folders;
  std::unique_ptr<Harness> h;
  std::shared_ptr<Node> game;
};

TEST_F(PublisherOverlayTest, TheFirstSignInIsConfirmedInADialogOverTheGameWhichCanBeCancelled) {
  Task<Account> first = Platform::SignIn({kScopeBasicInfo});
  Node* dialog = h->Require("SdkSignInDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_GT(dialog->GetComponent<Canvas>()->SortingOrder(), 1000);
  EXPECT_NE(TextOf("SdkSignInDialog/Panel/Message/Text").find("昵称"), std::string::npos);
  EXPECT_LT(h->PixelAt({20, 20}).r, 0.9f) << "the game is dimmed";
  h->Click("SignInCancel");
  h->Step();
  EXPECT_EQ(h->Find("SdkSignInDialog"), nullptr);
  ASSERT_TRUE(first.IsCompleted());
  EXPECT_THROW(first.Result(), SignInCanceled);

  Task<Account> second = Platform::SignIn({kScopeBasicInfo});
  h->Click("SignInConfirm");
  h->StepUntil([&] { return second.IsCompleted(); }, 60, "the sign-in");
  EXPECT_FALSE(second.Result().unionId.empty());
  EXPECT_EQ(h->Find("SdkSignInDialog"), nullptr);
}

TEST_F(PublisherOverlayTest, TheLeaderboardListsTheStoredScoresAndCloses) {
  Task<Account> signIn = Platform::SignIn({kScopeBasicInfo});
  h->Click("SignInConfirm");
  h->StepUntil([&] { return signIn.IsCompleted(); }, 60, "the sign-in");
  Account me = signIn.Result();

  Platform::OpenLeaderboard(kBoard, kPublicCollection);
  ASSERT_NE(h->Require("SdkLeaderboard"), nullptr);
  EXPECT_EQ(TextOf("SdkLeaderboard/Panel/Viewport/Empty"), "暂无成绩");
  h->Click("LeaderboardClose");
  h->Step();
  EXPECT_FALSE(Platform::IsLeaderboardOpen());
  EXPECT_EQ(h->Find("SdkLeaderboard"), nullptr);

  bool stored = false;
  Platform::SubmitScores(
      {{kBoard, 2380}}, [&] { stored = true; }, nullptr);
  h->StepUntil([&] { return stored; }, 60, "the submission");
  Platform::OpenLeaderboard(kBoard, kPublicCollection);
  h->Step();
  const std::string row = "SdkLeaderboard/Panel/Viewport/List/LeaderboardRow1/";
  EXPECT_EQ(TextOf(row + "Rank/Text"), "1");
  EXPECT_EQ(TextOf(row + "Nickname/Text"), me.nickname);
  EXPECT_EQ(TextOf(row + "Score/Text"), "2380");
  EXPECT_EQ(h->Find("LeaderboardRow2"), nullptr);
  h->Click("LeaderboardClose");
  EXPECT_FALSE(Platform::IsLeaderboardOpen());
}

// Other players' nicknames and scores, from the per-user files, drawn as the board shows them: each
// row keeps to its own line, a number is shown whole within its box, and what cannot be shown is
// U+FFFD.
class HostileLeaderboardTest : public PublisherOverlayTest {
 protected:
  void SetUp() override {
    SdkTest::WriteText(folders.user / "sdk" / "publisher-account.json",
                       R"({"version": 1, "unionId": "me", "openId": "me1", "nickname": "我\uffff", )"
                       R"("scopes": ["basic_info"]})");
    std::string rows;
    for (const auto& [id, nickname, score] : kRows) {
      if (!rows.empty()) rows += ", ";
      rows += R"({"unionId": ")" + id + R"(", "nickname": ")" + nickname + R"(", "score": )" + score + "}";
    }
    SdkTest::WriteText(folders.user / "sdk" / "publisher-scores.json",
                       R"({"version": 1, "boards": {")" + kBoard + R"(": [)" + rows + "]}}");
    PublisherOverlayTest::SetUp();
  }
  struct Row {
    std::string id, nickname, score;  // as the file holds them (JSON)
  };
  const std::vector<Row> kRows = {
      {"a", R"(对手\uffff甲)", "9223372036854775807"},
      {"b", R"(第一行\n第二行\r\n第三行)", "9999999999999"},
      {"c", R"(前\u0000后)", "123456789"},
      {"d", R"(<color=#ff000000>隐</color>\u001b[2J\u0085)", "99999999"},
      {"e", "长长长长长长长长长长长长长长长长长长长长长", "2380"},
      {"f", std::string(64, 'W'), "0"},
      {"me", R"(我\uffff)", "-9223372036854775808"},
  };
};

TEST_F(HostileLeaderboardTest, EachRowIsOneLineOfItsOwnAndNumbersShowWhole) {
  Platform::OpenLeaderboard(kBoard, kPublicCollection);
  ASSERT_NE(h->Require("SdkLeaderboard"), nullptr);
  h->Draw();  // lays out and renders every label
  const std::vector<std::string> shownNames = {
      "对手\uFFFD甲",
      "第一行\uFFFD第二行\uFFFD\uFFFD第三行",
      "前\uFFFD后",
      "<color=#ff000000>隐</color>\uFFFD[2J\uFFFD",
      "长长长长长长长长长长长长长长长长长长长长长",
      std::string(64, 'W'),
      "我\uFFFD",
  };
  const std::vector<std::string> scores = {"9223372036854775807", "9999999999999", "123456789", "99999999", "2380", "0",
                                           "-9223372036854775808"};
  for (size_t i = 0; i < kRows.size(); ++i) {
    const std::string row = "SdkLeaderboard/Panel/Viewport/List/LeaderboardRow" + std::to_string(i + 1) + "/";
    SCOPED_TRACE(row);
    Text* name = h->Require(row + "Nickname/Text")->GetComponent<Text>();
    Text* score = h->Require(row + "Score/Text")->GetComponent<Text>();
    // A name too long for its box ends in "…"; what is left of it is the name as written.
    std::string shown = name->GetText();
    const std::string ellipsis = "…";
    if (shown.size() > ellipsis.size() && shown.compare(shown.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0)
      shown.resize(shown.size() - ellipsis.size());
    EXPECT_EQ(shownNames[i].compare(0, shown.size(), shown), 0) << name->GetText();
    EXPECT_GT(shown.size(), 0u);
    EXPECT_EQ(score->GetText(), scores[i]);
    for (Text* label : {name, score}) {
      ASSERT_NE(label->Rendered(), nullptr);
      const TextImage& image = *label->Rendered();
      EXPECT_EQ(image.LineCount(), 1) << label->GetText();
      EXPECT_LE(image.Width() - 2 * image.Padding(), label->GetNode()->RectSize().x) << label->GetText();
      EXPECT_LE(image.Height() - 2 * image.Padding(), label->GetNode()->RectSize().y) << label->GetText();
    }
  }
  // Names that fit are not shortened; scores that fit keep their size.
  const std::string list = "SdkLeaderboard/Panel/Viewport/List/";
  EXPECT_EQ(TextOf(list + "LeaderboardRow1/Nickname/Text"), shownNames[0]);
  EXPECT_EQ(h->Require(list + "LeaderboardRow5/Score/Text")->GetComponent<Text>()->FontSize(), 44);
  EXPECT_NE(TextOf(list + "LeaderboardRow6/Nickname/Text"), shownNames[5]);
}

}  // namespace
