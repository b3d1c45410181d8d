/*
 * Plays short JSON clips on a small node tree and checks the poses and the end of each clip, frame
 * by frame. Time moves by the App's steps, 60 to a second at normal time scale, so a duration
 * turns into an exact frame count that tests probe one frame early and on time. Keyed values
 * combine with the rest pose the nodes had before the data was set. The task of an entry completes
 * when its clip ends, is replaced or loses its data, and is canceled when the avatar's node is
 * destroyed.
 */
#include <gtest/gtest.h>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/task/Scheduler.h"

using namespace Engine;

namespace {

// Gives the "alpha" timelines a target on the body node; tests read the plain field back to see
// what was written.
struct Fadeable : Component, IAlpha {
  float alpha = 1;
  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
};

// An attack of 0.5 s (30 frames at 60 a second), a looping idle of 1 s and a hit of 0.25 s.
const char* kAvatar = R"({
  "parts": ["Body", "Body/Arm", "Shadow"],
  "animations": {
    "idle": {"duration": 1, "timelines": [
      {"part": "Body", "property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [0, 10]}]}]},
    "attack": {"duration": 0.5, "timelines": [
      {"part": "Body/Arm", "property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90}]},
      {"part": "Body", "property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": [2, 0.5]}]}]},
    "hit": {"duration": 0.25, "timelines": [
      {"part": "Body", "property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 0.25, "value": 0.5}]}]}
  }
})";

// Node names and nesting must match the part paths in kAvatar ("Body/Arm" is Arm under Body). The
// initializers run in declaration order, so app comes first and each parent precedes its children.
struct AvatarFixture : ::testing::Test {
  App app;
  std::shared_ptr<Node> root = Node::Create("Monster1");
  Node* body = Node::Create("Body", root.get()).get();
  Node* arm = Node::Create("Arm", body).get();
  Node* shadow = Node::Create("Shadow", root.get()).get();
  Fadeable* bodyAlpha = body->AddComponent<Fadeable>();
  SkeletonAnimation* avatar = nullptr;

  // The rest values differ from the defaults, so a result shows whether a key was combined with
  // them or simply overwrote them. They are set before the data is given.
  void SetUp() override {
    body->SetAnchoredPosition({5, 100, 0});
    arm->SetLocalRotation(10);
    body->SetLocalScale({2, 2, 1});
    bodyAlpha->alpha = 0.8f;
    avatar = root->AddComponent<SkeletonAnimation>();
    avatar->SetSkeletonData(SkeletonData::Parse(std::string_view(kAvatar), "Monster1"));
    // A fatal failure here keeps the test body from running, so the tests use State() without a
    // null check.
    ASSERT_TRUE(avatar->State());
  }
};

TEST_F(AvatarFixture, AnAttackOfKnownDurationEndsOnItsFrame) {
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    Time::SetTimeScale(scale);
    // Half speed doubles the frames: 0.5 s x 60 = 30 at scale 1, and 60 at scale 0.5.
    int frames = scale == 1.0f ? 30 : 60;
    std::shared_ptr<TrackEntry> attack = avatar->State()->SetAnimation(0, "attack", false);
    ASSERT_TRUE(attack);
    Task<void> ended = attack->Ended();
    app.StepFrames(frames - 1);
    EXPECT_FALSE(ended.IsCompleted());
    EXPECT_FALSE(attack->IsComplete());
    EXPECT_LT(attack->AnimationTime(), attack->AnimationEnd());
    app.StepFrame();
    EXPECT_TRUE(ended.IsCompleted());
    EXPECT_FALSE(ended.IsCanceled());
    EXPECT_FALSE(attack->WasInterrupted());
    EXPECT_FLOAT_EQ(attack->AnimationTime(), 0.5f);
    // The last pose holds, relative to the rest pose.
    EXPECT_FLOAT_EQ(arm->LocalRotation(), 100);
    // Scale multiplies, rest (2, 2, 1) by the last key (2, 0.5), while rotation adds, 10 + 90 =
    // 100.
    EXPECT_EQ(body->LocalScale(), (Vec3{4, 1, 1}));
    app.StepFrames(10);
    EXPECT_FLOAT_EQ(arm->LocalRotation(), 100);
  }
  // The scale is set through Time, not through the fixture, so the 0.5 of the last pass is put
  // back here.
  Time::SetTimeScale(1);
}

// Durations written in decimal (0.3 s is not exact as a float) still last their whole frames: 0.3 s is
// 18 frames at 60 a second, like a delay or a tween of the same length.
TEST_F(AvatarFixture, DecimalDurationsEndOnTheFrameADelayWould) {
  // "idle1" has no timelines: its duration alone must keep the entry running, 1.2 s x 60 = 72
  // frames.
  const char* data = R"({"parts": ["Body"], "animations": {
    "hit": {"duration": 0.3, "timelines": [{"part": "Body", "property": "alpha", "keys": [{"time": 0, "value": 1}]}]},
    "idle1": {"duration": 1.2}}})";
  avatar->SetSkeletonData(SkeletonData::Parse(std::string_view(data), "Hero"));
  ASSERT_TRUE(avatar->State());
  struct Case {
    const char* name;
    int frames;
  };
  for (const Case& c : {Case{"hit", 18}, Case{"idle1", 72}}) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<TrackEntry> entry = avatar->State()->SetAnimation(0, c.name, false);
    ASSERT_TRUE(entry);
    Task<void> ended = entry->Ended();
    app.StepFrames(c.frames - 1);
    EXPECT_FALSE(ended.IsCompleted());
    EXPECT_LT(entry->AnimationTime(), entry->AnimationEnd());
    app.StepFrame();
    EXPECT_TRUE(ended.IsCompleted());
    EXPECT_TRUE(entry->IsComplete());
    // At least, not equal: 0.3 has no exact float, so the time reached need not match the end to
    // the last bit.
    EXPECT_GE(entry->AnimationTime(), entry->AnimationEnd());
  }
}

TEST_F(AvatarFixture, ALoopWrapsAndEndsOnlyWhenReplaced) {
  std::shared_ptr<TrackEntry> idle = avatar->State()->SetAnimation(0, "idle", true);
  Task<void> ended = idle->Ended();
  app.StepFrames(30);
  // Half of the cycle adds half of the keyed 10 to the rest height: 100 + 5.
  EXPECT_NEAR(body->AnchoredPosition().y, 105, 0.01);
  app.StepFrames(45);  // 1.25 s: a quarter into the second cycle
  EXPECT_NEAR(idle->AnimationTime(), 0.25f, 1e-4);
  EXPECT_NEAR(body->AnchoredPosition().y, 102.5, 0.01);
  // For a loop, complete means one cycle has passed; the task stays pending until the entry is
  // replaced.
  EXPECT_TRUE(idle->IsComplete());
  EXPECT_FALSE(ended.IsCompleted());

  std::shared_ptr<TrackEntry> hit = avatar->State()->SetAnimation(0, "hit", false);
  // Replacing the entry finishes its task inside SetAnimation, with no frame stepped in between.
  EXPECT_TRUE(ended.IsCompleted());
  EXPECT_TRUE(idle->WasInterrupted());
  EXPECT_EQ(avatar->State()->GetCurrent(0), hit);
  app.StepFrame();
  // "hit" does not key the position: the body is back at rest.
  EXPECT_EQ(body->AnchoredPosition(), (Vec3{5, 100, 0}));
  // With the frame above this makes 16, one past the 15 that 0.25 s takes.
  app.StepFrames(15);
  EXPECT_TRUE(hit->IsEnded());
  EXPECT_FLOAT_EQ(bodyAlpha->alpha, 0.4f);  // rest alpha 0.8 times 0.5
}

TEST_F(AvatarFixture, TheHitThenIdlePatternOfTheViews) {
  auto playHit = [](SkeletonAnimation* a, Object* view) -> Task<void> {
    AnimationState* state = a->State();
    std::shared_ptr<TrackEntry> entry = state->SetAnimation(0, "hit", false);
    // The predicate holds the entry by value, so it can still be asked for its time after another
    // entry takes the track.
    std::function<bool()> reached = [entry] { return entry->AnimationTime() >= entry->AnimationEnd(); };
    co_await WaitUntil(reached, view);
    state->SetAnimation(0, "idle", true);
  };
  Task<void> t = playHit(avatar, root.get());
  bool finished = app.StepUntil([&] { return t.IsCompleted(); }, 60);
  ASSERT_TRUE(finished);
  // 0.25 s x 60 = 15: the wait resumes in the very frame in which the hit reaches its end.
  EXPECT_EQ(Time::FrameCount(), 15);
  EXPECT_EQ(avatar->State()->GetCurrent(0)->Name(), "idle");
  EXPECT_TRUE(avatar->State()->GetCurrent(0)->Loop());
}

TEST_F(AvatarFixture, StartingAnimationLoopsFromStart) {
  auto second = Node::Create("Monster2");
  Node::Create("Body", second.get());
  Node::Create("Arm", second->Find("Body"));
  Node::Create("Shadow", second.get());
  auto* a = second->AddComponent<SkeletonAnimation>();
  // The name is given before the data, and nothing here calls Play or SetAnimation.
  a->SetStartingAnimation("idle");
  a->SetSkeletonData(avatar->GetSkeletonData());
  app.StepFrame();
  ASSERT_TRUE(a->State()->GetCurrent(0));
  EXPECT_EQ(a->State()->GetCurrent(0)->Name(), "idle");
  EXPECT_TRUE(a->State()->GetCurrent(0)->Loop());
}

TEST_F(AvatarFixture, DestroyingTheAvatarCancelsItsAwaiters) {
  Task<void> ended = avatar->Play("attack", false);
  app.StepFrames(5);
  root->Destroy();
  app.StepFrame();
  // Canceled, unlike the entry that new data ends in the next test, whose task completes normally.
  EXPECT_TRUE(ended.IsCanceled());
}

TEST_F(AvatarFixture, NewDataEndsTheOldEntriesAndRestoresTheRestPose) {
  Task<void> ended = avatar->Play("attack", false);
  app.StepFrames(10);
  // Proves the pose had moved, to about 10 + 90 / 3 = 40, so that the return to 10 below means
  // something.
  EXPECT_NE(arm->LocalRotation(), 10);
  avatar->SetSkeletonData(nullptr);
  EXPECT_TRUE(ended.IsCompleted());
  EXPECT_FALSE(ended.IsCanceled());
  EXPECT_FLOAT_EQ(arm->LocalRotation(), 10);
  EXPECT_EQ(body->LocalScale(), (Vec3{2, 2, 1}));
  EXPECT_FALSE(avatar->State());
  // Without a state, Play returns a finished task, so a caller awaiting it does not hang.
  EXPECT_TRUE(avatar->Play("attack", false).IsCompleted());
}

TEST_F(AvatarFixture, UnknownNamesAndMissingPartsAreWarningsNotFailures) {
  LogCapture log;
  EXPECT_FALSE(avatar->State()->SetAnimation(0, "dance", false));
  EXPECT_FALSE(avatar->State()->SetAnimation(AnimationState::kMaxTracks, "idle", false));
  EXPECT_TRUE(avatar->Play("dance", true).IsCompleted());
  // One warning for each refused call: the unknown name through SetAnimation, the track index
  // kMaxTracks, and the unknown name through Play.
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 3);

  auto bare = Node::Create("Bare");
  Node::Create("Body", bare.get());
  auto* a = bare->AddComponent<SkeletonAnimation>();
  a->SetSkeletonData(avatar->GetSkeletonData());
  a->Play("idle", true).Forget();
  app.StepFrames(30);
  EXPECT_TRUE(log.Contains("no part node \"Body/Arm\"", LogLevel::Warning));
  // The part that does exist still moves: half a second of "idle" lifts it from 0 to 5.
  EXPECT_NEAR(bare->Find("Body")->AnchoredPosition().y, 5, 0.01);
}

TEST_F(AvatarFixture, OnlyKeyedPropertiesAreWritten) {
  avatar->Play("idle", true).Forget();
  shadow->SetAnchoredPosition({7, 7, 0});  // no animation keys the shadow's position
  // "attack" keys the arm's rotation but not its position, so this value, set after Play, must
  // survive the frames too.
  arm->SetAnchoredPosition({3, 3, 0});
  app.StepFrames(5);
  EXPECT_EQ(shadow->AnchoredPosition(), (Vec3{7, 7, 0}));
  EXPECT_EQ(arm->AnchoredPosition(), (Vec3{3, 3, 0}));
}

}  // namespace
