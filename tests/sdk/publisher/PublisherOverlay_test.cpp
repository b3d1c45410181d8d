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

}  // namespace
