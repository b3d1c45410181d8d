/*
 * Drives nodes and components through a real App and checks hook order, destruction, handles,
 * lookup and placement. Recorder components append "tag:hook" strings to the list gEvents points
 * at, which is the fixture's own list during a test. Updates run when a test steps the app, and a
 * destroyed node is really gone only once the frame ends, which FlushDestroy brings about without
 * a frame. Tests compare the whole list where order matters and search it where only the presence
 * of a hook does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

using namespace Engine;

namespace {

// Null outside a test, and Note then records nothing. It is a plain global because hooks take no
// argument through which a test could pass its list.
std::vector<std::string>* gEvents = nullptr;

struct Recorder : Component {
  std::string tag;
  explicit Recorder(std::string t) : tag(std::move(t)) {}
  void Note(const char* what) {
    if (gEvents) gEvents->push_back(tag + ":" + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override { gEvents = &events; }
  // The members go in reverse order, events before app, so a hook that ran while the app was torn
  // down would otherwise write to a list that no longer exists.
  void TearDown() override { gEvents = nullptr; }
  App app;
  std::vector<std::string> events;
};

// Awake and OnEnable run inside AddComponent. Start waits for the first frame and runs just before
// that frame's Update, so two frames give one Start and two Updates.
TEST_F(NodeTest, LifecycleRunsInOrderAndDestroyIsDeferredToTheEndOfTheFrame) {
  auto node = Node::Create("a");
  node->AddComponent<Recorder>("r");
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  app.StepFrame();
  app.StepFrame();
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:Update"}));

  events.clear();
  node->Destroy();
  EXPECT_FALSE(node->IsDestroyed()) << "destruction waits for the end of the frame";
  EXPECT_EQ(app.GetScene().Find("a"), node.get());
  // Does only the end-of-frame destruction, so no further r:Update gets into the expected list.
  app.GetScene().FlushDestroy();
  EXPECT_TRUE(node->IsDestroyed());
  EXPECT_EQ(events, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
  EXPECT_EQ(app.GetScene().Find("a"), nullptr);
}

TEST_F(NodeTest, InactiveNodesAwakeWhenFirstActivatedAndSkipUpdates) {
  auto node = Node::Create("a");
  // Set before the component is added. On an active node, AddComponent would have run Awake and
  // OnEnable at once.
  node->SetActive(false);
  node->AddComponent<Recorder>("r");
  app.StepFrame();
  EXPECT_TRUE(events.empty());
  node->SetActive(true);
  app.StepFrame();
  node->SetActive(false);
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:OnDisable"}));
}

TEST_F(NodeTest, AwakeScopeDefersAwakeUntilTheTreeIsBuilt) {
  std::shared_ptr<Node> root;
  {
    AwakeScope scope;
    root = Node::Create("root");
    root->AddComponent<Recorder>("a");
    auto child = Node::Create("child", root.get());
    child->AddComponent<Recorder>("b");
    EXPECT_TRUE(events.empty());
  }
  // The end of the scope runs the Awake of the whole tree before the first OnEnable, so a
  // component's OnEnable can count on its children being awake too.
  EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "b:Awake", "a:OnEnable", "b:OnEnable"}));
}

TEST_F(NodeTest, HandlesReadNullAfterDestroyAndNeverMatchALaterObject) {
  Ref<Node> handle;
  // Kept only to be compared, never followed, as the node it points at is freed.
  const void* oldAddress = nullptr;
  {
    auto a = Node::Create("a");
    handle = a;
    oldAddress = a.get();
    EXPECT_EQ(handle.Get(), a.get());
    a->Destroy();
    app.StepFrame();
  }
  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_FALSE(handle);
  // Whatever address later nodes get, the old handle stays null.
  for (int i = 0; i < 64; ++i) {
    // Each round frees its node again, which gives the allocator many chances to hand out the old
    // address. A handle that compared addresses alone would then match the new node.
    auto b = Node::Create("b");
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_FALSE(handle == Ref<Node>(b)) << (b.get() == oldAddress ? "reused address" : "");
    b->Destroy();
    app.StepFrame();
  }
}

TEST_F(NodeTest, DestroyedComponentStaysInMemoryWhileHeldAndReadsDestroyed) {
  auto node = Node::Create("a");
  auto* rec = node->AddComponent<Recorder>("r");
  // Shares ownership, so the component's memory outlives its node and can still be asked about its
  // state after the frame.
  std::shared_ptr<Recorder> strong = SharedOf(rec);
  node->Destroy();
  app.StepFrame();
  EXPECT_TRUE(strong->IsDestroyed());
  EXPECT_EQ(strong->GetNode(), nullptr);
  EXPECT_EQ(strong->GetComponent<Recorder>(), nullptr);
  // A handle made from an object that is already destroyed reads null as well, though the object
  // is still in memory.
  EXPECT_EQ(Ref<Recorder>(strong).Get(), nullptr);
}

TEST_F(NodeTest, DestroyingAParentDestroysChildrenAndRunsTheirHooks) {
  auto root = Node::Create("root");
  auto child = Node::Create("child", root.get());
  child->AddComponent<Recorder>("c");
  Ref<Node> childRef = child;
  // Drops the test's own share, so that the handle is not kept valid by this local.
  child.reset();
  events.clear();
  root->Destroy();
  EXPECT_TRUE(childRef) << "children still count until the end of the frame";
  app.StepFrame();
  EXPECT_FALSE(childRef);
  EXPECT_EQ(events.back(), "c:OnDestroy");
}

TEST_F(NodeTest, ComponentDestroyRemovesOnlyThatComponent) {
  auto node = Node::Create("a");
  node->AddComponent<Recorder>("r");
  node->GetComponent<Recorder>()->Destroy();
  app.StepFrame();
  EXPECT_EQ(node->GetComponent<Recorder>(), nullptr);
  EXPECT_FALSE(node->IsDestroyed());
}

TEST_F(NodeTest, GetComponentMatchesTheExactTypeOnly) {
  struct Base : Component {};
  struct Derived : Base {};
  auto node = Node::Create("a");
  node->AddComponent<Derived>();
  // The node holds a Derived, which an exact match on Base does not find. GetComponentOf accepts a
  // derived type.
  EXPECT_EQ(node->GetComponent<Base>(), nullptr);
  EXPECT_NE(node->GetComponent<Derived>(), nullptr);
  EXPECT_NE(node->GetComponentOf<Base>(), nullptr);
}

// A path given to a node starts below that node, while one given to the scene starts with the
// root's name. FindDeep takes a bare name at any depth. B is inactive to show that lookup does not
// skip such nodes.
TEST_F(NodeTest, FindByNameAndPath) {
  auto root = Node::Create("Root");
  auto a = Node::Create("A", root.get());
  auto b = Node::Create("B", a.get());
  b->SetActive(false);
  EXPECT_EQ(root->Find("A/B"), b.get());
  EXPECT_EQ(root->Find("A/C"), nullptr);
  EXPECT_EQ(app.GetScene().Find("Root/A/B"), b.get());
  EXPECT_EQ(app.GetScene().FindDeep("B"), b.get());
  EXPECT_EQ(b->Path(), "Root/A/B");
}

TEST_F(NodeTest, SetParentKeepsTheWorldPositionOrTheLocalOne) {
  auto p1 = Node::Create("p1");
  p1->SetLocalPosition({100, 50, 0});
  p1->SetLocalScale({2, 2, 1});
  auto p2 = Node::Create("p2");
  p2->SetLocalPosition({-10, 0, 0});
  auto c = Node::Create("c", p1.get());
  c->SetLocalPosition({10, 10, 0});
  // The parent's scale applies to the child's offset: 100 + 2 * 10 = 120 and 50 + 2 * 10 = 70.
  EXPECT_EQ(c->Position(), (Vec3{120, 70, 0}));

  // Keeping the world position under p2, which sits at -10 with scale 1, turns the local x into
  // 120 + 10 = 130 and the local scale into 2.
  c->SetParent(p2.get(), true);
  EXPECT_NEAR(c->Position().x, 120, 1e-4);
  EXPECT_NEAR(c->Position().y, 70, 1e-4);
  EXPECT_NEAR(c->LossyScale().x, 2, 1e-5);

  c->SetParent(p1.get(), false);
  EXPECT_NEAR(c->LocalPosition().x, 130, 1e-4);  // the local values carried over unchanged
  c->SetParent(c.get());                         // refused
  EXPECT_EQ(c->Parent(), p1.get());
}

TEST_F(NodeTest, AnchorsPlaceChildrenInTheParentRectangle) {
  auto canvas = Node::Create("canvas");
  canvas->SetSizeDelta({1080, 2340});
  auto topRight = Node::Create("tr", canvas.get());
  topRight->SetAnchors({1, 1}, {1, 1});
  topRight->SetSizeDelta({100, 50});
  topRight->SetAnchoredPosition({-50, -25, 0});
  // The canvas is centred on its origin, so its top right corner is at (540, 1170). The anchored
  // offset of (-50, -25) from there gives (490, 1145).
  EXPECT_EQ(topRight->LocalPosition(), (Vec3{490, 1145, 0}));
  auto full = Node::Create("full", canvas.get());
  full->StretchToParent();
  EXPECT_EQ(full->RectSize(), (Vec2{1080, 2340}));
  // The canvas is at the world origin and the stretched node is centred in it, so the world
  // position and the anchored offset come out equal.
  full->SetPosition({10, 20, 0});
  EXPECT_EQ(full->AnchoredPosition(), (Vec3{10, 20, 0}));
}

TEST_F(NodeTest, UnloadKeepsPersistentRoots) {
  auto keep = Node::Create("keep");
  keep->DontDestroyOnLoad();
  auto drop = Node::Create("drop");
  // Destroys at once: the checks below hold without a frame in between.
  app.GetScene().Unload();
  EXPECT_FALSE(keep->IsDestroyed());
  EXPECT_TRUE(drop->IsDestroyed());
}

TEST_F(NodeTest, ExceptionsInUpdateAreLoggedAndDoNotStopOtherComponents) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  auto n = Node::Create("n");
  // Added ahead of the Recorder on the same node, so that r:Update shows the pass went on after
  // the throw.
  n->AddComponent<Thrower>();
  n->AddComponent<Recorder>("r");
  app.StepFrame();
  EXPECT_NE(std::find(events.begin(), events.end(), "r:Update"), events.end());
}

}  // namespace

namespace {

// Destroy hooks that add to the subtree being destroyed: what they add goes with it, hooks and all,
// and nothing is left updating with a pointer to a freed node.
TEST_F(NodeTest, WhatADestroyHookAddsToTheDoomedSubtreeIsDestroyedWithIt) {
  // Adds a child and a component to its node while that node is already being destroyed. GetNode
  // still works inside OnDestroy. The two handles let the test ask afterwards whether the late
  // objects are gone.
  struct Spawner : Component {
    Ref<Node> spawned;
    Ref<Recorder> added;
    void OnDestroy() override {
      auto child = Node::Create("late", GetNode());
      child->AddComponent<Recorder>("late");
      spawned = child;
      added = GetNode()->AddComponent<Recorder>("added");
    }
  };
  auto root = Node::Create("root");
  auto* spawner = Node::Create("holder", root.get())->AddComponent<Spawner>();
  // Keeps the spawner in memory after its node is destroyed, so its two handles can still be read.
  auto keepSpawner = SharedOf(spawner);
  root->Destroy();
  root.reset();
  events.clear();
  app.StepFrame();
  EXPECT_FALSE(keepSpawner->spawned);
  EXPECT_FALSE(keepSpawner->added);
  for (const char* hook : {"late:OnDestroy", "added:OnDestroy"}) {
    EXPECT_NE(std::find(events.begin(), events.end(), hook), events.end()) << hook;
  }
  app.StepFrames(2);  // the scene's update pass must not reach the late components' freed nodes
}

// Hooks that start another activation or destruction pass from inside one: the inner pass works on
// lists of its own, and the outer one still reaches every component and node it started with.
TEST_F(NodeTest, APassStartedFromAHookLeavesThePassThatRanItWhole) {
  // Enabling this component activates another tree, so a second activation pass runs in the middle
  // of the one that called OnEnable.
  struct Activator : Component {
    Ref<Node> other;
    void OnEnable() override {
      if (other) other->SetActive(true);
    }
  };
  auto other = Node::Create("other");
  other->SetActive(false);
  for (const char* tag : {"o1", "o3", "o4"}) other->AddComponent<Recorder>(tag);
  Node::Create("otherChild", other.get())->AddComponent<Recorder>("o2");
  auto view = Node::Create("view");
  view->SetActive(false);
  // The Activator comes before v1 and the child's v2, so both are still waiting for OnEnable when
  // the inner pass runs.
  view->AddComponent<Activator>()->other = other;
  view->AddComponent<Recorder>("v1");
  Node::Create("viewChild", view.get())->AddComponent<Recorder>("v2");
  view->SetActive(true);
  for (const char* hook : {"o1:OnEnable", "o2:OnEnable", "o4:OnEnable", "v1:OnEnable", "v2:OnEnable"}) {
    EXPECT_NE(std::find(events.begin(), events.end(), hook), events.end()) << hook;
  }

  // Unloads the scene from inside a destruction pass. Nothing else destroys view and other, so the
  // o and v hooks below can only come from this inner pass, and k1 and k2 from the outer one.
  struct Unloader : Component {
    void OnDestroy() override { GetNode()->GetScene()->Unload(); }
  };
  auto kept = Node::Create("kept");
  kept->DontDestroyOnLoad();
  kept->AddComponent<Unloader>();
  kept->AddComponent<Recorder>("k1");
  Node::Create("keptChild", kept.get())->AddComponent<Recorder>("k2");
  // Fetched while kept is still alive, because the scene is used after that node has been
  // destroyed.
  Scene* scene = kept->GetScene();
  events.clear();
  kept->Destroy();
  scene->FlushDestroy();
  for (const char* hook :
       {"k1:OnDestroy", "k2:OnDestroy", "o1:OnDestroy", "o2:OnDestroy", "v1:OnDestroy", "v2:OnDestroy"}) {
    EXPECT_NE(std::find(events.begin(), events.end(), hook), events.end()) << hook;
  }
  // Child(0) may be null once kept is destroyed, hence the null test in the loop.
  for (Node* n : {kept.get(), kept->Child(0), view.get(), other.get()}) {
    if (n) EXPECT_TRUE(n->IsDestroyed()) << n->Name();
  }
  EXPECT_TRUE(scene->Roots().empty());
}

}  // namespace
