#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"

using namespace Engine;

namespace {

struct Fadeable : Component, IAlpha {
  float alpha = 1;
  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
};

TEST(Tween, MoveReachesItsTargetOnTheFrameItsDurationIsReached) {
  App app;
  auto n = Node::Create("n");
  TweenHandle h = Tweens::Move(n.get(), {100, 0, 0}, 0.05f).SetEase(Ease::Linear);
  app.StepFrame();
  EXPECT_NEAR(n->Position().x, 100.0f / 3, 0.5f);
  app.StepFrame();
  EXPECT_TRUE(h.IsActive());
  app.StepFrame();
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(n->Position().x, 100);
}

TEST(Tween, AwaitersResumeWhenTheTweenEnds) {
  App app;
  auto n = Node::Create("n");
  bool done = false;
  auto body = [](Node* node, bool* out) -> Task<void> {
    co_await Tweens::Scale(node, 2.0f, 0.1f);
    *out = true;
  };
  Task<void> t = body(n.get(), &done);
  app.StepFrames(5);
  EXPECT_FALSE(done);
  app.StepFrames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(n->LocalScale(), (Vec3{2, 2, 2}));
}

TEST(Tween, DestroyingTheTargetKillsTheTweenAndCancelsItsAwaiters) {
  App app;
  auto n = Node::Create("n");
  TweenHandle h = Tweens::MoveLocal(n.get(), {0, 100, 0}, 1.0f);
  Task<void> t = h.ToTask();
  app.StepFrame();
  n->Destroy();
  app.StepFrames(2);
  EXPECT_TRUE(t.IsCanceled());
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(app.GetTweens().ActiveCount(), 0u);
}

TEST(Tween, KillCancelsAndKillWithCompleteJumpsToTheEnd) {
  App app;
  auto n = Node::Create("n");
  TweenHandle a = Tweens::Move(n.get(), {10, 0, 0}, 1.0f);
  a.Kill();
  EXPECT_TRUE(a.ToTask().IsCanceled());
  TweenHandle b = Tweens::Rotate(n.get(), 90, 1.0f);
  b.Kill(true);
  EXPECT_TRUE(b.ToTask().IsCompleted());
  EXPECT_FALSE(b.ToTask().IsCanceled());
  EXPECT_EQ(n->LocalRotation(), 90);
}

TEST(Tween, FadeDrivesAnythingWithAnAlphaFromItsValueAtTheStart) {
  App app;
  auto n = Node::Create("n");
  auto* f = n->AddComponent<Fadeable>();
  Tweens::Fade(f, 0.0f, 0.1f).SetEase(Ease::Linear).SetDelay(0.05f);
  f->alpha = 0.5f;  // captured when the tween begins, after its delay
  app.StepFrames(3);
  EXPECT_NEAR(f->alpha, 0.5f, 0.01f);
  app.StepFrames(6);
  EXPECT_EQ(f->alpha, 0);
}

TEST(Tween, AValueTweenStartsFromWhereItsNodeIsWhenItBegins) {
  App app;
  auto n = Node::Create("n");
  TweenHandle h = Tweens::MoveLocal(n.get(), {100, 0, 0}, 0.1f).SetEase(Ease::Linear).SetDelay(0.05f);
  n->SetLocalPosition({50, 0, 0});  // read when the tween begins, after its delay
  app.StepFrames(3);
  EXPECT_NEAR(n->LocalPosition().x, 50, 0.5f);
  app.StepFrames(3);
  EXPECT_NEAR(n->LocalPosition().x, 75, 0.5f);
  app.StepFrames(3);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(n->LocalPosition().x, 100);
}

TEST(Tween, EasesHitTheirEnds) {
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutBack}) {
    EXPECT_NEAR(EaseValue(e, 0), 0, 1e-6);
    EXPECT_EQ(EaseValue(e, 1), 1.0f) << "exactly: the last step writes the end value itself";
  }
  EXPECT_NEAR(EaseValue(Ease::InQuad, 0.5f), 0.25f, 1e-6);
  EXPECT_NEAR(EaseValue(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f) << "OutBack overshoots";
}

}  // namespace

namespace {

TEST(Tween, KillTweensOfReachesEveryTweenOfItsTargetAlsoFromACompletionInTheSameFrame) {
  App app;
  auto a = Node::Create("a");
  auto b = Node::Create("b");
  Node* target = b.get();
  int killed = -1;
  Tweens::Move(a.get(), {10, 0, 0}, 0.01f).OnComplete([target, &killed] {
    killed = TweenManager::Main()->KillTweensOf(target);
  });
  TweenHandle other = Tweens::Move(b.get(), {100, 0, 0}, 1.0f);
  app.StepFrame();
  EXPECT_EQ(killed, 1);
  EXPECT_FALSE(other.IsActive());
  EXPECT_TRUE(other.ToTask().IsCanceled());
  EXPECT_EQ(b->Position().x, 0) << "a killed tween is not applied afterwards";
}

}  // namespace

namespace {

// A throwing completion callback or setter ends only its own tween; the frame and the other tweens
// go on, and every awaiter hears how its tween ended.
TEST(Tween, AThrowingCallbackOrSetterEndsOnlyItsOwnTween) {
  App app;
  LogCapture log;
  auto a = Node::Create("a");
  auto b = Node::Create("b");
  TweenHandle completes = Tweens::Move(a.get(), {10, 0, 0}, 0.01f).OnComplete([] { throw std::runtime_error("cb"); });
  TweenHandle failing = Tweens::To(
      b.get(), [] { return 0.0f; }, [](float) { throw 3; }, 1, 0.01f);
  TweenHandle later = Tweens::Move(b.get(), {20, 0, 0}, 0.01f);
  EXPECT_NO_THROW(app.StepFrame());
  EXPECT_TRUE(completes.ToTask().IsCompleted());
  EXPECT_FALSE(completes.ToTask().IsFaulted()) << "the tween itself reached its end";
  EXPECT_TRUE(failing.ToTask().IsFaulted());
  EXPECT_FALSE(failing.IsActive());
  EXPECT_TRUE(later.ToTask().IsCompleted());
  EXPECT_EQ(b->Position().x, 20);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
}

}  // namespace

namespace {

// Every kind of tween, with every ease, ends on its end value exactly (not one float step away),
// also when killed with complete.
struct EndValueCase {
  const char* kind;
  // Sets the start value on the node (or the fadeable) and starts the tween towards `to`.
  TweenHandle (*start)(Node* node, Fadeable* fade, float from, float to);
  float (*read)(Node* node, Fadeable* fade);
};

const EndValueCase kEndValueCases[] = {
    {"Move",
     [](Node* n, Fadeable*, float from, float to) {
       n->SetPosition({from, from, 0});
       return Tweens::Move(n, {to, to, 0}, 0.25f);
     },
     [](Node* n, Fadeable*) { return n->Position().y; }},
    {"MoveLocal",
     [](Node* n, Fadeable*, float from, float to) {
       n->SetLocalPosition({from, 0, 0});
       return Tweens::MoveLocal(n, {to, 0, 0}, 0.25f);
     },
     [](Node* n, Fadeable*) { return n->LocalPosition().x; }},
    {"Scale",
     [](Node* n, Fadeable*, float from, float to) {
       n->SetLocalScale({from, from, from});
       return Tweens::Scale(n, to, 0.25f);
     },
     [](Node* n, Fadeable*) { return n->LocalScale().z; }},
    {"Rotate",
     [](Node* n, Fadeable*, float from, float to) {
       n->SetLocalRotation(from);
       return Tweens::Rotate(n, to, 0.25f);
     },
     [](Node* n, Fadeable*) { return n->LocalRotation(); }},
    {"Fade",
     [](Node*, Fadeable* f, float from, float to) {
       f->alpha = from;
       return Tweens::Fade(f, to, 0.25f);
     },
     [](Node*, Fadeable* f) { return f->alpha; }},
    {"To",
     [](Node*, Fadeable* f, float from, float to) {
       f->alpha = from;
       return Tweens::To(
           f, [f] { return f->alpha; }, [f](float v) { f->alpha = v; }, to, 0.25f);
     },
     [](Node*, Fadeable* f) { return f->alpha; }},
};

TEST(Tween, EveryKindAndEaseEndsExactlyOnItsEndValue) {
  const Ease eases[] = {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutBack};
  for (const EndValueCase& c : kEndValueCases) {
    for (Ease ease : eases) {
      for (bool killed : {false, true}) {
        SCOPED_TRACE(std::string(c.kind) + " ease " + std::to_string(static_cast<int>(ease)) +
                     (killed ? " killed with complete" : ""));
        App app;
        auto n = Node::Create("n");
        Fadeable* f = n->AddComponent<Fadeable>();
        TweenHandle h = c.start(n.get(), f, 1000.1f, 0.3f);
        h.SetEase(ease);
        app.StepFrames(3);
        if (killed) h.Kill(true);
        app.StepFrames(20);
        EXPECT_FALSE(h.IsActive());
        EXPECT_EQ(c.read(n.get(), f), 0.3f);
      }
    }
  }
}

}  // namespace
