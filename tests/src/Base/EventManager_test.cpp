/*
 * Pins down how the event bus keeps and calls its listeners. Tests register methods through the
 * typed wrappers in Events or directly on the bus, fire, and compare a log of calls, whose order
 * matters as much as its content. The first half covers plain events: order, equality, duplicates,
 * signatures and changes during a firing. The rest covers awaitable events, where a firing returns
 * a task, and listeners whose object is destroyed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Base/EventManager.h"
#include "Base/Events.h"
#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/task/Scheduler.h"

using namespace Base;
using Engine::Task;

namespace {

// Shared by the plain listeners, so that one list shows the order across objects. SetUp empties it
// before each test.
std::vector<std::string> calls;

// Each method leaves a different mark, so the log tells both which object and which method was
// called.
struct Listener {
  std::string name;
  void OnCoin(int a, int b) { calls.push_back(name + ":" + std::to_string(a) + "->" + std::to_string(b)); }
  void OnCoinOther(int, int) { calls.push_back(name + ":other"); }
  void OnWide(int64_t a, int64_t b) { calls.push_back(name + ":wide" + std::to_string(b)); }
  void OnNone() { calls.push_back(name + ":none"); }
};

EventManager& Bus() { return *EventManager::Instance(); }

class EventManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    // The bus is a singleton that outlives a test, and its entries from the previous test point to
    // listeners that are gone.
    Bus().Dispose();
  }
  Listener a{"A"}, b{"B"};
};

TEST_F(EventManagerTest, ListenersRunInRegistrationOrderAndRemovalUsesAFreshHandler) {
  Events::CoinChange::AddListener(&a, &Listener::OnCoin);
  Events::CoinChange::AddListener(&b, &Listener::OnCoin);
  Events::CoinChange::Fire(1, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:1->2", "B:1->2"}));
  calls.clear();
  // The handler is built anew here and still removes the one registered above, so callers need not
  // store the handler they registered.
  Bus().RemoveListener<int, int>(EventType::E_CoinChange, Action<int, int>::Of(&a, &Listener::OnCoin));
  Events::CoinChange::Fire(3, 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"B:3->4"}));
}

TEST_F(EventManagerTest, EqualityIsByTargetAndMethod) {
  Events::CoinChange::AddListener(&a, &Listener::OnCoin);
  Events::CoinChange::RemoveListener(&a, &Listener::OnCoinOther);  // same target, other method
  Events::CoinChange::RemoveListener(&b, &Listener::OnCoin);       // same method, other target
  Events::CoinChange::Fire(0, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:0->1"}));
}

TEST_F(EventManagerTest, DuplicatesRunTwiceAndRemovalTakesTheLastOccurrence) {
  Events::CoinChange::AddListener(&a, &Listener::OnCoin);
  Events::CoinChange::AddListener(&b, &Listener::OnCoin);
  Events::CoinChange::AddListener(&a, &Listener::OnCoin);
  Events::CoinChange::Fire(0, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:0->1", "B:0->1", "A:0->1"}));
  calls.clear();
  // The list is A, B, A. Taking away the last A leaves A, B; taking the first would leave B, A,
  // which the comparison below would catch.
  Events::CoinChange::RemoveListener(&a, &Listener::OnCoin);
  Events::CoinChange::Fire(0, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:0->1", "B:0->1"}));
}

TEST_F(EventManagerTest, AnotherSignatureIsIgnoredBothWhenRegisteringAndWhenFiring) {
  Events::CoinChange::AddListener(&a, &Listener::OnCoin);
  // The first registration fixes the event's argument types. This one has int64_t instead of int,
  // so it is dropped and the entry keeps its single listener.
  Bus().AddListener<int64_t, int64_t>(EventType::E_CoinChange, Action<int64_t, int64_t>::Of(&b, &Listener::OnWide));
  Bus().Fire<int64_t, int64_t>(EventType::E_CoinChange, 1, 2);  // reaches nobody
  Events::CoinChange::Fire(5, 6);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:5->6"}));
  // An async registration of the same argument types is another kind: also ignored.
  Bus().AddAsyncListener<int, int>(
      EventType::E_CoinChange, AsyncAction<int, int>::Keyed(&b, 0, [](int, int) { return Engine::CompletedTask(); }));
  EXPECT_EQ(Bus().ListenerCount(EventType::E_CoinChange), 1u);
}

TEST_F(EventManagerTest, RemovingTheLastListenerDeletesTheEntrySoAnotherSignatureMayFollow) {
  Events::CoinChange::AddListener(&a, &Listener::OnCoin);
  Events::CoinChange::RemoveListener(&a, &Listener::OnCoin);
  // The entry goes with its last listener, and the signature with it, so the event can then be
  // registered with other argument types.
  EXPECT_FALSE(Bus().HasEntry(EventType::E_CoinChange));
  Events::CoinChange::Fire(0, 1);
  Bus().AddListener<int64_t, int64_t>(EventType::E_CoinChange, Action<int64_t, int64_t>::Of(&b, &Listener::OnWide));
  Bus().Fire<int64_t, int64_t>(EventType::E_CoinChange, 1, 9);
  EXPECT_EQ(calls, (std::vector<std::string>{"B:wide9"}));
}

// The listener removes itself and adds another while it is being called. Neither change touches
// the firing in progress; both show in the next one.
TEST_F(EventManagerTest, FiringCallsTheListAsItStoodWhenTheFiringBegan) {
  struct SelfRemover {
    int calls = 0;
    Listener* late;
    void On() {
      ++calls;
      Events::CircleDataChange::RemoveListener(this, &SelfRemover::On);
      Events::CircleDataChange::AddListener(late, &Listener::OnNone);
    }
  } remover{0, &b};
  // In the first firing the remover runs once and puts the other listener in its place; the second
  // firing reaches only that one.
  Events::CircleDataChange::AddListener(&remover, &SelfRemover::On);
  Events::CircleDataChange::Fire();
  EXPECT_EQ(remover.calls, 1);
  EXPECT_TRUE(calls.empty()) << "a listener added during the firing waits for the next one";
  Events::CircleDataChange::Fire();
  EXPECT_EQ(remover.calls, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"B:none"}));
}

TEST_F(EventManagerTest, AThrowingListenerStopsTheFiringAndReachesTheCaller) {
  struct Thrower {
    void On(int, int) { throw std::runtime_error("listener"); }
  } t;
  // Registered first, so its exception comes before the other listener's turn, and that listener
  // is never reached.
  Events::CoinChange::AddListener(&t, &Thrower::On);
  Events::CoinChange::AddListener(&a, &Listener::OnCoin);
  EXPECT_THROW(Events::CoinChange::Fire(0, 1), std::runtime_error);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventManagerTest, EventsWithoutListenersDoNothing) {
  Events::EnemyTurn::Fire();
  Events::EnemyTurn::RemoveListener(&a, &Listener::OnNone);
  EXPECT_FALSE(Bus().HasEntry(EventType::E_EnemyTurn));
  // With nobody to wait for, the returned task is already complete, so a caller may await it
  // without a special case.
  EXPECT_TRUE(Events::CoinChangeAdd::FireAsync(1, 2).IsCompleted());
}

// The three methods differ in when they finish or fail: after a number of frames, on the frame
// after the call, or during the call itself.
struct AsyncListener {
  std::vector<std::string>* log;
  std::string name;
  int frames;
  Task<void> On(int a, int b) {
    // Logged before the first wait, so it appears as soon as the method is called.
    log->push_back(name + " start");
    co_await Engine::DelayFrames(frames);
    log->push_back(name + " end");
  }
  Task<void> Fail(int, int) {
    co_await Engine::NextFrame();
    throw std::runtime_error("async");
  }
  // Contains no co_await and is therefore an ordinary function: the exception leaves the call
  // itself and no task is returned.
  Task<void> FailAtOnce(int, int) { throw std::runtime_error("sync"); }
};

TEST_F(EventManagerTest, FireAsyncStartsEveryListenerAndAwaitsTheLast) {
  Engine::App app;
  std::vector<std::string> log;
  AsyncListener slow{&log, "slow", 5}, fast{&log, "fast", 1};
  Events::CoinChangeAdd::AddListener(&slow, &AsyncListener::On);
  Events::CoinChangeAdd::AddListener(&fast, &AsyncListener::On);
  // Both listeners run up to their first wait before this returns, hence the two start lines
  // without a frame having passed.
  Task<void> t = Events::CoinChangeAdd::FireAsync(0, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"slow start", "fast start"}));
  // One frame ends the fast listener, registered last, and the firing's task with it, although the
  // slow one still has frames to go.
  app.StepFrame();
  EXPECT_TRUE(t.IsCompleted()) << "only the last listener's task is awaited";
  app.StepFrames(5);
  EXPECT_EQ(log.back(), "slow end");
}

TEST_F(EventManagerTest, FireAsyncFailuresArriveThroughTheTask) {
  Engine::App app;
  std::vector<std::string> log;
  AsyncListener l{&log, "l", 1};
  Events::CoinChangeAdd::AddListener(&l, &AsyncListener::Fail);
  Task<void> t = Events::CoinChangeAdd::FireAsync(0, 1);
  app.StepFrame();
  EXPECT_TRUE(t.IsFaulted());

  // Removes the listener that fails later, so that the next part sees only the immediate failure.
  Bus().Dispose();
  Events::CoinChangeAdd::AddListener(&l, &AsyncListener::FailAtOnce);
  Events::CoinChangeAdd::AddListener(&l, &AsyncListener::On);
  Task<void> sync;
  // The exception thrown during the call is turned into a faulted task, so a caller meets both
  // sorts of failure in the same place.
  EXPECT_NO_THROW(sync = Events::CoinChangeAdd::FireAsync(0, 1));
  EXPECT_TRUE(sync.IsFaulted());
  EXPECT_TRUE(log.empty()) << "listeners after the one that threw are not called";
}

TEST_F(EventManagerTest, AListenerDestroyedDuringAFiringIsNotCalled) {
  Engine::App app;
  struct View : Engine::Component {
    int hits = 0;
    void On(int, int) { ++hits; }
  };
  struct Killer {
    Engine::Node* victim;
    void On(int, int) {
      victim->Destroy();
      // Without the flush the destruction would wait for the end of the frame, and the view would
      // still be intact when its turn comes.
      Engine::App::Current()->GetScene().FlushDestroy();
    }
  };
  auto node = Engine::Node::Create("view");
  auto* view = node->AddComponent<View>();
  // Keeps the component's memory after its node is destroyed, so its counter can still be read. It
  // also shows that being destroyed is enough to be passed over, even while the object exists.
  auto keep = Engine::SharedOf(view);
  Killer killer{node.get()};
  Events::CoinChange::AddListener(&killer, &Killer::On);
  Events::CoinChange::AddListener(view, &View::On);
  Events::CoinChange::Fire(0, 1);
  EXPECT_EQ(keep->hits, 0);
}

}  // namespace

namespace {

// Lives outside the view, so it can be read after the view is gone.
std::vector<std::string> asyncViewLog;

struct AsyncView : Engine::Component {
  std::string name = "view";
  Task<void> On(int, int) {
    co_await Engine::DelayFrames(2);
    // Reads a member after the wait, which is valid only if the view is still in memory.
    asyncViewLog.push_back(name + " end");
  }
};

TEST_F(EventManagerTest, AnAwaitableListenerKeepsItsObjectInMemoryUntilItsTaskEnds) {
  Engine::App app;
  asyncViewLog.clear();
  auto node = Engine::Node::Create("view");
  auto* view = node->AddComponent<AsyncView>();
  Events::CoinChangeAdd::AddListener(view, &AsyncView::On);
  Task<void> t = Events::CoinChangeAdd::FireAsync(0, 1);
  // From here on the registration, the node and the test's pointer go one after another, leaving
  // the running call to keep the view alive.
  Events::CoinChangeAdd::RemoveListener(view, &AsyncView::On);
  node->Destroy();
  node.reset();
  app.StepFrame();  // the scene lets go of the view here
  // With the frame above this makes three, enough for the view's wait of two.
  app.StepFrames(2);
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_EQ(asyncViewLog, (std::vector<std::string>{"view end"}));
}

}  // namespace

namespace {

TEST_F(EventManagerTest, FireAsyncDoesNotAwaitAnEarlierListenerInPlaceOfADestroyedLastOne) {
  Engine::App app;
  asyncViewLog.clear();
  std::vector<std::string> log;
  AsyncListener slow{&log, "slow", 5};
  Events::CoinChangeAdd::AddListener(&slow, &AsyncListener::On);
  auto node = Engine::Node::Create("view");
  auto* view = node->AddComponent<AsyncView>();
  Events::CoinChangeAdd::AddListener(view, &AsyncView::On);
  // The view is destroyed but not removed from the bus, so its entry is still the last one when
  // the event fires.
  node->Destroy();
  app.StepFrame();
  Task<void> t = Events::CoinChangeAdd::FireAsync(0, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"slow start"}));
  EXPECT_TRUE(t.IsCompleted()) << "the last listener was not called; the first one runs on by itself";
  // Lets the slow listener reach its end while the app still exists; the view's log stays empty,
  // as it was not called.
  app.StepFrames(5);
  EXPECT_TRUE(asyncViewLog.empty());
}

}  // namespace
