// The rules' way to the live screen: a face answers only while the object that installed it is not
// destroyed, a later install replaces it, and without one every answer is empty.
#include "Game/State/LiveScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Game/State/Matrix.h"
#include "engine/app/App.h"
#include "engine/core/Node.h"

namespace {

// A face that writes down what it was asked.
class RecordingFace final : public LiveScreen::Face {
 public:
  // Keeps a plain pointer without owning the node, so the test holds the node for as long as the
  // face is asked for it.
  explicit RecordingFace(Engine::Node* node) : node_(node) {}
  std::shared_ptr<Matrix> GetMatrix() override { return matrix; }
  // Writes the index down, so a question that was refused before it reached the face shows as a
  // gap in the calls.
  Engine::Node* GetSlotNode(int slotIndex) override {
    calls.push_back("slot " + std::to_string(slotIndex));
    return node_;
  }
  Engine::Node* GetHeroNode() override { return node_; }
  Engine::Node* GetEnemyNode() override { return node_; }
  void RefreshUnit(int slotIndex) override { calls.push_back("refresh " + std::to_string(slotIndex)); }
  Engine::Task<void> OnTurnStart() override { return Record("turn start"); }
  Engine::Task<void> OnPlayerIsHurt(int hurtValue) override { return Record("hurt " + std::to_string(hurtValue)); }
  void AutoPKByRelic() override { calls.push_back("relic spin"); }
  Engine::Task<void> AutoPKByRelicWait() override { return Record("relic spin awaited"); }
  bool IsFirstRefreshThisTurn() override { return true; }
  void ShowResultUI(bool isVictory) override { calls.push_back(isVictory ? "result won" : "result lost"); }
  Engine::Task<void> PushAdvUI(bool isVictory) override { return Record(isVictory ? "offer coins" : "offer revive"); }
  void PopAdvUI() override { calls.push_back("offer closed"); }

  // One matrix for the face's whole life, so comparing pointers tells which of two faces answered.
  const std::shared_ptr<Matrix> matrix = std::make_shared<Matrix>();
  std::vector<std::string> calls;

 private:
  // Notes the call at once and returns a finished task, so a test can check the calls without
  // stepping a frame.
  Engine::Task<void> Record(std::string call) {
    calls.push_back(std::move(call));
    return Engine::CompletedTask();
  }
  Engine::Node* node_;
};

// Asks every question once; true when every answer was empty.
bool EveryAnswerEmpty() {
  // Slot 0 is a valid place, so a null here comes from the absent face and not from the range
  // check. The chain stops at the first answer that is not empty, which already settles the
  // result.
  bool empty = !LiveScreen::Owner() && !LiveScreen::GetMatrix() && !LiveScreen::GetSlotNode(0) &&
               !LiveScreen::GetHeroNode() && !LiveScreen::GetEnemyNode() && !LiveScreen::IsFirstRefreshThisTurn();
  // These four return nothing to check; without a face they simply have to return.
  LiveScreen::RefreshUnit(0);
  LiveScreen::AutoPKByRelic();
  LiveScreen::ShowResultUI(true);
  LiveScreen::PopAdvUI();
  // The tasks must be finished already, or a caller awaiting them without a screen would be left
  // waiting.
  empty = empty && LiveScreen::OnTurnStart().IsCompleted() && LiveScreen::OnPlayerIsHurt(5).IsCompleted() &&
          LiveScreen::AutoPKByRelicWait().IsCompleted();
  // The offer is the exception: with no screen to open it the push fails with a logic_error, so
  // the caller learns that there will be no panel.
  EXPECT_THROW(LiveScreen::PushAdvUI(true).Forget(), std::logic_error);
  return empty;
}

class LiveScreenTest : public ::testing::Test {
 protected:
  // The test shares ownership of the face, so its calls can still be read after the face was
  // replaced or removed.
  std::shared_ptr<RecordingFace> InstallOn(Engine::Node& node) {
    auto face = std::make_shared<RecordingFace>(&node);
    LiveScreen::Install(node, face);
    return face;
  }
  // Supplies the frames; the destroyed screen below is checked after one has run.
  Engine::App app;
};

}  // namespace

TEST_F(LiveScreenTest, WithoutAScreenEveryAnswerIsEmpty) { EXPECT_TRUE(EveryAnswerEmpty()); }

TEST_F(LiveScreenTest, TheInstalledFaceAnswersForBoardPlacesOnly) {
  std::shared_ptr<Engine::Node> node = Engine::Node::Create("Screen");
  std::shared_ptr<RecordingFace> face = InstallOn(*node);
  EXPECT_EQ(LiveScreen::Owner().Get(), node.get());
  EXPECT_EQ(LiveScreen::GetMatrix(), face->matrix);
  // The board has places 0 to 19, so 19 is the last that reaches the face; 20 and -1 are answered
  // with null before it is asked.
  EXPECT_EQ(LiveScreen::GetSlotNode(19), node.get());
  EXPECT_EQ(LiveScreen::GetSlotNode(20), nullptr);
  EXPECT_EQ(LiveScreen::GetSlotNode(-1), nullptr);
  LiveScreen::RefreshUnit(20);
  LiveScreen::RefreshUnit(3);
  EXPECT_TRUE(LiveScreen::OnPlayerIsHurt(7).IsCompleted());
  LiveScreen::ShowResultUI(false);
  LiveScreen::PushAdvUI(false).Forget();
  // The missing entries count as much as the present ones: no "slot 20", "slot -1" or "refresh 20"
  // was passed on.
  EXPECT_EQ(face->calls, (std::vector<std::string>{"slot 19", "refresh 3", "hurt 7", "result lost", "offer revive"}));
}

TEST_F(LiveScreenTest, AFaceGoesWithItsScreen) {
  std::shared_ptr<Engine::Node> first = Engine::Node::Create("First");
  std::shared_ptr<Engine::Node> second = Engine::Node::Create("Second");
  InstallOn(*first);
  std::shared_ptr<RecordingFace> later = InstallOn(*second);
  // The first screen's face has already been replaced, so its late removal must leave the second
  // one's alone.
  LiveScreen::Remove(*first);
  EXPECT_EQ(LiveScreen::GetMatrix(), later->matrix) << "only the screen that installed the live face removes it";
  Engine::Ref<Engine::Object> owner = LiveScreen::Owner();
  // Destroyed without a Remove: the face stops answering because its owner is gone, not because it
  // was taken out.
  second->Destroy();
  app.StepFrame();
  EXPECT_FALSE(owner) << "the handle reads null once its screen is destroyed";
  EXPECT_TRUE(EveryAnswerEmpty()) << "a destroyed screen's face answers nothing";
  std::shared_ptr<RecordingFace> third = InstallOn(*first);
  LiveScreen::Remove(*first);
  EXPECT_TRUE(EveryAnswerEmpty()) << "removed";
  // The questions above came after the removal, so none of them reached this face.
  EXPECT_TRUE(third->calls.empty());
}
