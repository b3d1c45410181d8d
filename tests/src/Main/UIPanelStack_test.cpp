// The panel stack over a small packaged copy of panel templates.
#include "Main/UIPanelStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "src/Asset/AssetFixture.h"

using namespace AssetTest;
using Engine::LogCapture;
using Engine::LogLevel;
using Veltrane::UIPanelError;
using Veltrane::UIPanelStack;

namespace {

// Pushes, pops and disposes panels on a stack fed by a small package that the fixture writes
// itself. The name given to this macro becomes the class, the template path and, through the
// fixture, the name of the template's root, which is how tests read the stack back. Pushing is
// asynchronous, so helpers step the app until the task is done. Destroyed nodes go at the end of a
// frame, so a frame is run before nodes are counted. Orders start at 1 and match the depth in the
// stack.
#define TEST_PANEL(Name, Base)                                                                \
  struct Name : Base {                                                                        \
    static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/" #Name ".prefab"; \
  };
TEST_PANEL(PanelA, Engine::Component)
TEST_PANEL(PanelB, Engine::Component)
TEST_PANEL(PanelC, Engine::Component)
TEST_PANEL(PanelD, Engine::Component)
TEST_PANEL(DerivedB, PanelB)
// Templates with something missing.
TEST_PANEL(NoComponent, Engine::Component)
TEST_PANEL(Unlisted, Engine::Component)
#undef TEST_PANEL

// Counts its starts: a rolled-back copy must never start.
struct NoCanvas : Engine::Component {
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/NoCanvas.prefab";
  // Static because the count must outlive the copies: by the time it is read, the rolled-back copy
  // is already destroyed.
  static inline int starts = 0;
  void Start() override { ++starts; }
};

using Names = std::vector<std::string>;

// Sums up how a push ended. All three stay false for a push that never completes, which matches
// neither expected ending.
struct PushOutcome {
  bool faulted = false;
  bool panelError = false;  // the failure is a UIPanelError
  bool null = false;        // completed without a panel
};

// Writes a template as JSON, with a root of the given name and one child. With both flags set,
// PanelA gets a Canvas component followed by a PanelA component; the comma is added only when the
// canvas comes first.
std::string PanelTemplate(const std::string& name, bool canvas, bool component) {
  std::string components;
  if (canvas) components += R"({"type": "Canvas"})";
  if (component) components += std::string(canvas ? ", " : "") + R"({"type": ")" + name + R"("})";
  return R"({"version": 1, "root": {"name": ")" + name + R"(", "components": [)" + components +
         R"(], "children": [{"name": "Body"}]}})";
}

class UIPanelStackTest : public LoaderFixture {
 protected:
  // Component classes are registered and the package is written before any test can push. Unlisted
  // is left out of the package on purpose, to give a push whose template cannot be found.
  void SetUp() override {
    LoaderFixture::SetUp();
    Register<PanelA>("PanelA");
    Register<PanelB>("PanelB");
    Register<PanelC>("PanelC");
    Register<PanelD>("PanelD");
    Register<DerivedB>("DerivedB");
    Register<NoCanvas>("NoCanvas");
    Copy base;
    for (const char* name : {"PanelA", "PanelB", "PanelC", "PanelD", "DerivedB"}) {
      base.Add("prefabs.bundle", std::string("Res/Prefabs/") + name + ".prefab", "template",
               PanelTemplate(name, true, true));
    }
    // These two templates each lack one part: the first has no canvas, the second no panel
    // component.
    base.Add("prefabs.bundle", "Res/Prefabs/NoCanvas.prefab", "template", PanelTemplate("NoCanvas", false, true));
    base.Add("prefabs.bundle", "Res/Prefabs/NoComponent.prefab", "template", PanelTemplate("NoComponent", true, false));
    base.Write(Packaged());
    Start();
    parent = Engine::Node::Create("Main");
    stack = std::make_shared<UIPanelStack>(parent.get());
  }
  template <class T>
  static void Register(const char* name) {
    Engine::ComponentRegistry::Register<T>(name);
  }

  // Runs a push that may fail and turns its ending into flags, so failing and empty pushes can
  // share one table.
  template <class T>
  PushOutcome TryPush() {
    Engine::Task<std::shared_ptr<T>> pushing = stack->PushAsync<T>(T::ResPath);
    EXPECT_TRUE(TestSupport::StepUntilWorkersDone(app, [&pushing] { return pushing.IsCompleted(); }));
    PushOutcome o;
    o.faulted = pushing.IsFaulted();
    if (o.faulted) {
      try {
        // Asking a faulted task for its result throws the stored exception, which is the way to
        // learn its type. Another type is swallowed and leaves panelError false, so the test's
        // comparison reports it.
        pushing.Result();
      } catch (const UIPanelError&) {
        o.panelError = true;
      } catch (...) {
      }
    } else {
      // The completion check comes first, so the result is not asked of a task that is still
      // running.
      o.null = pushing.IsCompleted() && pushing.Result() == nullptr;
    }
    return o;
  }
  template <class T>
  std::shared_ptr<T> Push() {
    return Await(stack->PushAsync<T>(T::ResPath));
  }
  // The stack bottom to top, by template name.
  std::vector<std::string> Stack() const {
    std::vector<std::string> out;
    for (const auto& [order, entry] : stack->UIPanelDic) {
      // The handle is empty once its panel has been destroyed, while the entry stays in the stack.
      // Such an entry is listed by a marker instead of being read.
      Engine::Component* c = entry.panel.Get();
      out.push_back(c ? c->GetNode()->Name() : "(destroyed)");
    }
    return out;
  }
  // Nodes under the stack's root once the end of the frame has run.
  size_t LiveChildren() {
    // Without this frame, panels that were just popped would still be counted.
    app.StepFrame();
    return stack->UIPanelStackRoot->ChildCount();
  }

  // The stack is given a plain pointer to this node. Members are destroyed in reverse order, so
  // the stack, declared after it, goes first.
  std::shared_ptr<Engine::Node> parent;
  std::shared_ptr<UIPanelStack> stack;
};

}  // namespace

TEST_F(UIPanelStackTest, PushPutsEachPanelOnTopWithItsDepthAsOrderAndSortingOrder) {
  EXPECT_EQ(stack->UIPanelStackRoot->Name(), "UIPanelStackRoot");
  EXPECT_EQ(stack->UIPanelStackRoot->Parent(), parent.get());

  auto a = Push<PanelA>();
  auto b = Push<PanelB>();
  auto c = Push<PanelC>();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(Stack(), (Names{"PanelA", "PanelB", "PanelC"}));
  int order = 1;
  for (Engine::Component* panel : {static_cast<Engine::Component*>(a.get()), static_cast<Engine::Component*>(b.get()),
                                   static_cast<Engine::Component*>(c.get())}) {
    EXPECT_EQ(stack->PanelAt(order), panel);
    EXPECT_EQ(panel->GetNode()->Parent(), stack->UIPanelStackRoot.Get());
    EXPECT_EQ(panel->GetComponent<Engine::Canvas>()->SortingOrder(), order);
    ++order;
  }
  // The same class again goes on top as a second instance.
  auto again = Push<PanelA>();
  // Instances are not reused: a second PanelA sits at depth 4 while the first stays at depth 1.
  ASSERT_TRUE(again);
  EXPECT_NE(again, a);
  EXPECT_EQ(again->GetComponent<Engine::Canvas>()->SortingOrder(), 4);
}

TEST_F(UIPanelStackTest, PopAllRemovesTheTopmostPanelOfTheClassAndEverythingAboveIt) {
  struct Case {
    const char* what;
    std::vector<std::function<void()>> pushes;
    std::function<bool()> popAll;
    Names after;
  };
  // These lambdas capture the fixture and not the stack, so they push onto whichever stack is
  // current after the loop has replaced it.
  auto A = [this] { Push<PanelA>(); };
  auto B = [this] { Push<PanelB>(); };
  auto C = [this] { Push<PanelC>(); };
  auto DB = [this] { Push<DerivedB>(); };
  // With A B C B on the stack, only the upper B goes and A B C remain. A DerivedB does not count
  // as a PanelB, so that case removes nothing, just like a class that is absent.
  const std::vector<Case> cases = {
      {"A B C, pop B", {A, B, C}, [this] { return stack->PopAll<PanelB>(); }, {"PanelA"}},
      {"A B C B, pop B", {A, B, C, B}, [this] { return stack->PopAll<PanelB>(); }, {"PanelA", "PanelB", "PanelC"}},
      {"A B, pop D (absent)", {A, B}, [this] { return stack->PopAll<PanelD>(); }, {"PanelA", "PanelB"}},
      {"A B C, pop A", {A, B, C}, [this] { return stack->PopAll<PanelA>(); }, {}},
      {"A DerivedB, pop B (subclass)", {A, DB}, [this] { return stack->PopAll<PanelB>(); }, {"PanelA", "DerivedB"}},
      {"empty, pop A", {}, [this] { return stack->PopAll<PanelA>(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one parent node, so the old stack's root is removed before a new stack is
    // made.
    stack->Dispose();
    stack = std::make_shared<UIPanelStack>(parent.get());
    for (const auto& push : c.pushes) push();
    // The result is false in all these cases, whether panels were removed or not, so it cannot be
    // used to tell if the class was found.
    EXPECT_FALSE(c.popAll());
    EXPECT_EQ(Stack(), c.after);
    EXPECT_EQ(LiveChildren(), c.after.size()) << "popped panels are destroyed";
    // The next push takes the next depth.
    auto next = Push<PanelD>();
    ASSERT_TRUE(next);
    // Depths freed by the pop are used again: after A B C with B popped, one panel is left and the
    // next gets order 2.
    EXPECT_EQ(next->GetComponent<Engine::Canvas>()->SortingOrder(), static_cast<int>(c.after.size()) + 1);
  }
}

TEST_F(UIPanelStackTest, ExistsAndPopCompareTheExactClass) {
  // Popping an empty stack counts as success, unlike popping a class that is not on top.
  EXPECT_TRUE(stack->Pop<PanelA>()) << "an empty stack";
  Push<PanelA>();
  Push<DerivedB>();
  EXPECT_TRUE(stack->Exists<PanelA>());
  EXPECT_TRUE(stack->Exists<DerivedB>());
  EXPECT_FALSE(stack->Exists<PanelB>()) << "a subclass does not count";
  EXPECT_FALSE(stack->Pop<PanelA>()) << "not the top";
  // The top is a DerivedB here, so asking for its base class is refused and leaves the stack as it
  // was.
  EXPECT_FALSE(stack->Pop<PanelB>());
  EXPECT_EQ(stack->Count(), 2);
  EXPECT_TRUE(stack->Pop<DerivedB>());
  EXPECT_EQ(Stack(), (Names{"PanelA"}));
}

TEST_F(UIPanelStackTest, PopByOrderTakesOnlyTheTopAndDropsAPanelDestroyedElsewhere) {
  auto a = Push<PanelA>();
  auto b = Push<PanelB>();
  LogCapture log;
  // The top is order 2, so 1 lies below it and 7 does not exist. Both calls log an error and
  // change nothing.
  stack->Pop(1);
  stack->Pop(7);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
  EXPECT_EQ(stack->Count(), 2) << "orders below the top, and absent ones, are refused";

  // Destroys the node behind the stack's back. The entry still holds its depth until a pop takes
  // it out, after which the next push gets order 2 again.
  b->GetNode()->Destroy();
  app.StepFrame();
  EXPECT_TRUE(stack->Exists<PanelB>()) << "still stored until popped";
  EXPECT_FALSE(stack->PopAll<PanelB>());
  EXPECT_EQ(Stack(), (Names{"PanelA"}));
  auto c = Push<PanelC>();
  EXPECT_EQ(c->GetComponent<Engine::Canvas>()->SortingOrder(), 2);
}

TEST_F(UIPanelStackTest, AFailedOrEmptyPushRollsBackCompletely) {
  Push<PanelA>();
  struct Case {
    const char* what;
    std::function<PushOutcome()> push;
    bool fails;  // else it yields null
    const char* log;
  };
  // A missing template and a missing canvas fault the task with a UIPanelError. A missing panel
  // component is milder: the task completes with null. All three log an error and leave the stack
  // unchanged.
  const std::vector<Case> cases = {
      {"template not in the catalogue", [this] { return TryPush<Unlisted>(); }, true, "模板无法加载"},
      {"no canvas at the root", [this] { return TryPush<NoCanvas>(); }, true, "没有画布"},
      {"no panel component", [this] { return TryPush<NoComponent>(); }, false, "没有面板组件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    PushOutcome o = c.push();
    EXPECT_EQ(o.faulted, c.fails);
    EXPECT_EQ(o.panelError, c.fails);
    EXPECT_EQ(o.null, !c.fails);
    EXPECT_TRUE(log.Contains(c.log, LogLevel::Error));
    EXPECT_EQ(Stack(), (Names{"PanelA"}));
    EXPECT_EQ(LiveChildren(), 1u) << "the copy is destroyed";
  }
  // Gives a copy that was wrongly left active the frames it would need to start.
  app.StepFrames(2);
  EXPECT_EQ(NoCanvas::starts, 0) << "a rolled-back copy is deactivated before it can start";
  // The failed pushes used up no depth, so the next panel follows directly on PanelA.
  EXPECT_EQ(Push<PanelB>()->GetComponent<Engine::Canvas>()->SortingOrder(), 2);
}

TEST_F(UIPanelStackTest, TwoPushesUnderWayBothCompleteInTheOrderTheirCopiesArrive) {
  Engine::Task<std::shared_ptr<PanelA>> first = stack->PushAsync<PanelA>(PanelA::ResPath);
  Engine::Task<std::shared_ptr<PanelB>> second = stack->PushAsync<PanelB>(PanelB::ResPath);
  auto a = Await(first);
  auto b = Await(second);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(stack->Count(), 2);
  // Which copy arrives first is not fixed, so the test asks for two different orders and not for
  // particular ones.
  EXPECT_NE(a->GetComponent<Engine::Canvas>()->SortingOrder(), b->GetComponent<Engine::Canvas>()->SortingOrder());
  EXPECT_EQ(stack->PanelAt(a->GetComponent<Engine::Canvas>()->SortingOrder()), a.get());
}

TEST_F(UIPanelStackTest, TheVariantsWithoutAPathAttachANewComponentOfTheClass) {
  // NoComponent's template has a canvas but no panel component: the variants add one.
  auto viaAsync = Await(stack->PushAsync<NoComponent>());
  ASSERT_TRUE(viaAsync);
  auto viaSync = stack->Push<NoComponent>();
  ASSERT_TRUE(viaSync);
  EXPECT_EQ(viaSync->GetComponent<Engine::Canvas>()->SortingOrder(), 2);
  EXPECT_TRUE(stack->Exists<NoComponent>());
}

TEST_F(UIPanelStackTest, DisposeRemovesEveryPanelAndTheRootAndLaterPushesFail) {
  Push<PanelA>();
  Push<PanelB>();
  // Started before the disposal and finished after it, to catch a copy that arrives when there is
  // no longer a stack to hold it. The task must end in a fault, not hang or return a panel.
  Engine::Task<std::shared_ptr<PanelC>> late = stack->PushAsync<PanelC>(PanelC::ResPath);
  stack->Dispose();
  EXPECT_EQ(stack->Count(), 0);
  TestSupport::StepUntilWorkersDone(app, [&late] { return late.IsCompleted(); });
  EXPECT_TRUE(late.IsFaulted()) << "a copy arriving after the disposal is not kept";
  // The root is destroyed at the end of a frame, so its handle and the parent's child count are
  // checked after one.
  app.StepFrame();
  EXPECT_FALSE(stack->UIPanelStackRoot);
  EXPECT_EQ(parent->ChildCount(), 0u);
}
