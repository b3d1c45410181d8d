// Hit testing and the routing of pointer events: what a press hits, where clicks and drags go, and
// how several pointers stay apart.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiSystem.h"
#include "support/Harness.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;
using namespace UiTest;
using TestSupport::Harness;

namespace {

// Only the canvas is held by shared_ptr. The two raw pointers refer to boxes placed under it, so
// keep the struct for as long as they are used.
struct Scene2 {
  std::shared_ptr<Node> canvas;
  Node* below;
  Node* above;
};

// Two overlapping boxes on one canvas: "Above" is drawn after (over) "Below".
Scene2 Overlap() {
  Scene2 s;
  s.canvas = MakeCanvas("Canvas");
  s.below = MakeBox(s.canvas.get(), "Below", {540, 1170}, {400, 400});
  s.above = MakeBox(s.canvas.get(), "Above", {540, 1170}, {200, 200});
  return s;
}

TEST(HitTest, TopmostTakesTheHitAndThingsThatStopTakingHitsLetItThrough) {
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so a change must reach its
    // nodes through the Scene2 it is given.
    void (*change)(Scene2&);
    // Null means that nothing at all is hit.
    const char* expected;  // hit at the centre
  };
  const Case cases[] = {
      {"plain: the later sibling is on top", [](Scene2&) {}, "Above"},
      {"image not a hit target", [](Scene2& s) { s.above->GetComponent<Image>()->SetRaycastTarget(false); }, "Below"},
      {"canvas group blocks no hits", [](Scene2& s) { s.above->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); },
       "Below"},
      {"inactive node", [](Scene2& s) { s.above->SetActive(false); }, "Below"},
      {"disabled image", [](Scene2& s) { s.above->GetComponent<Image>()->SetEnabled(false); }, "Below"},
      {"sibling order changed", [](Scene2& s) { s.above->SetAsFirstSibling(); }, "Below"},
      {"transparent image still hits", [](Scene2& s) { s.above->GetComponent<Image>()->SetColor(Color::Clear()); },
       "Above"},
      {"scaled to nothing",
       [](Scene2& s) {
         // With x and y at zero the box covers no area, so even a point at its exact centre falls
         // through to the sibling behind.
         s.above->SetLocalScale({0, 0, 1});
       },
       "Below"},
      {"canvas without raycaster", [](Scene2& s) { s.canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false); },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh harness and scene for each case, so that one change cannot carry over into the next.
    Harness h;
    Scene2 s = Overlap();
    c.change(s);
    Node* hit = h.HitAt({540, 1170});
    if (c.expected) {
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->Name(), c.expected);
    } else {
      EXPECT_EQ(hit, nullptr);
    }
    // Outside "Above" but inside "Below": always Below (or nothing without a raycaster).
    Node* edge = h.HitAt({540 + 150, 1170});
    // x = 690 is right of "Above" (440 to 640) and still within "Below" (340 to 740). Only hit or
    // no hit is compared, which lets all the cases share this check.
    EXPECT_EQ(edge != nullptr, c.expected != nullptr);
  }
}

TEST(HitTest, RotatedScaledAndMaskedRectangles) {
  Harness h;
  auto canvas = MakeCanvas("Canvas");
  Node* bar = MakeBox(canvas.get(), "Bar", {540, 1170}, {400, 40});
  bar->SetLocalRotation(90);  // now 40 wide, 400 tall
  // 150 units up is within the turned bar's half height of 200. Unturned, its half height is 20
  // and the point would miss.
  EXPECT_EQ(h.HitAt({540, 1170 + 150}), bar);
  // The reverse check: 150 units sideways would hit the unturned bar (half width 200) but is past
  // the turned one (half width 20).
  EXPECT_EQ(h.HitAt({540 + 150, 1170}), nullptr);

  auto masked = Node::Create("Viewport", canvas.get());
  // The mask covers 100 to 300 on both axes, while the box inside it reaches from 0 to 400. A
  // point thus has to pass both rectangles to hit.
  RectLayout::Place(*masked, {0, 0}, {100, 100}, {200, 200});
  masked->AddComponent<RectMask>();
  Node* inner = MakeBox(masked.get(), "Inner", {200, 200}, {400, 400});
  EXPECT_EQ(h.HitAt({150, 150}), inner);
  EXPECT_EQ(h.HitAt({350, 350}), nullptr) << "outside the mask, even though the box extends there";
}

TEST(Pointer, ClickGoesToTheNearestHandlerAboveTheHitAndNeedsTheReleaseOnIt) {
  Harness h;
  auto log = std::make_shared<std::vector<std::string>>();
  auto canvas = MakeCanvas("Canvas");
  Node* button = MakeBox(canvas.get(), "Button", {540, 1170}, {300, 300});
  // The only recorder sits on the button. The label drawn over it takes the hit but handles
  // nothing, so the events must climb to the parent. Log entries read node, event, pointer id,
  // with -1 for the mouse.
  button->AddComponent<Recorder>(log);
  Node* label = MakeBox(button, "Label", {540, 1170}, {100, 100});
  Node* other = MakeBox(canvas.get(), "Other", {540, 600}, {100, 100});

  ASSERT_TRUE(h.Click(label));
  EXPECT_EQ(Count(*log, "Button.down:-1"), 1);
  EXPECT_EQ(Count(*log, "Button.up:-1"), 1);
  EXPECT_EQ(Count(*log, "Button.click:-1"), 1) << "the label has no handler, so its parent gets the click";

  // Cleared so that the counts below cover the second gesture alone; the first one left a click in
  // the log.
  log->clear();
  h.Press(label);
  h.MoveTo(other);  // beyond the drag threshold, but the recorder does drag: no click
  h.Release();
  EXPECT_EQ(Count(*log, "Button.click:-1"), 0);
  EXPECT_TRUE(Has(*log, "Button.begin:-1"));
  EXPECT_TRUE(Has(*log, "Button.end:-1"));
}

// Has no drag interface, unlike Recorder, so a move after the press cannot turn into a drag and
// only the place of the release decides about the click.
struct ClickOnly : Component, IPointerClickHandler {
  int clicks = 0;
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

TEST(Pointer, ReleaseElsewhereDoesNotClickAndSmallMovesStillClick) {
  Harness h;
  auto canvas = MakeCanvas("Canvas");
  Node* a = MakeBox(canvas.get(), "A", {300, 1170}, {200, 200});
  Node* b = MakeBox(canvas.get(), "B", {800, 1170}, {200, 200});
  auto* ca = a->AddComponent<ClickOnly>();
  auto* cb = b->AddComponent<ClickOnly>();

  h.Press(a);
  // Pressed on A and released on B: a click needs both on the same handler, so neither of them
  // counts one.
  h.Release(Harness::CenterOf(b));
  EXPECT_EQ(ca->clicks, 0);
  EXPECT_EQ(cb->clicks, 0);

  // No drag handler anywhere: a wobble within the button still clicks.
  h.Press(a);
  // The offset (40, 30) is 50 units long and stays inside A, which reaches 100 units from its
  // centre to each side.
  h.MoveTo(Harness::CenterOf(a) + Vec2{40, 30});
  h.Release();
  // Exactly one also confirms that the first gesture added nothing.
  EXPECT_EQ(ca->clicks, 1);
}

TEST(Pointer, DragStaysWithItsTargetAndBeginsOnlyPastTheThreshold) {
  Harness h;
  auto log = std::make_shared<std::vector<std::string>>();
  auto canvas = MakeCanvas("Canvas");
  Node* card = MakeBox(canvas.get(), "Card", {300, 600}, {200, 200});
  auto* rec = card->AddComponent<Recorder>(log);
  // Lies where the drag ends, so the pointer is over another box by then and the drag events must
  // still go to the card.
  MakeBox(canvas.get(), "Far", {800, 2000}, {200, 200});

  // Set explicitly so that the 6 unit move below stays under it whatever the default is.
  h.Events().SetDragThreshold(10);
  h.Press(card);
  h.MoveTo(Harness::CenterOf(card) + Vec2{6, 0});
  EXPECT_FALSE(Has(*log, "Card.begin:-1")) << "6 units is under the threshold";
  // From (306, 600) the way is about 1485 units, or some 297 for each of five even moves, so the
  // first move already passes the threshold of 10.
  h.MoveSmoothly({800, 2000}, 5);
  EXPECT_EQ(Count(*log, "Card.begin:-1"), 1);
  // Five drags for five moves means that the move which begins the drag delivers a drag as well;
  // otherwise the count would be 4.
  EXPECT_EQ(rec->drags, 5) << "one drag per move once the drag has begun";
  EXPECT_EQ(rec->last, (Vec2{800, 2000})) << "drags keep coming after the pointer left the card";
  h.Release();
  EXPECT_EQ(Count(*log, "Card.end:-1"), 1);
  EXPECT_FALSE(Has(*log, "Card.click:-1"));
  // The card gets the release although the pointer is far away from it: the press decides who
  // receives the up event.
  EXPECT_EQ(Count(*log, "Card.up:-1"), 1);
}

// A dragged view that stops taking hits lets the slots under it see the pointer enter and leave,
// while a second pointer drags another view at the same time.
TEST(Pointer, TwoPointersDragTwoViewsOverDropTargets) {
  Harness h;
  auto log = std::make_shared<std::vector<std::string>>();
  auto canvas = MakeCanvas("Canvas");
  Node* slotA = MakeBox(canvas.get(), "SlotA", {300, 1000}, {200, 200});
  Node* slotB = MakeBox(canvas.get(), "SlotB", {800, 1000}, {200, 200});
  slotA->AddComponent<HoverRecorder>(log);
  slotB->AddComponent<HoverRecorder>(log);
  // The units are added after the slots and so are drawn over them. A dragged unit would hide the
  // slot from its own pointer if it kept taking hits.
  Node* unit1 = MakeBox(canvas.get(), "Unit1", {300, 2000}, {150, 150});
  Node* unit2 = MakeBox(canvas.get(), "Unit2", {800, 2000}, {150, 150});
  unit1->AddComponent<Recorder>(log);
  unit2->AddComponent<Recorder>(log);

  // Moves its node with the pointer and lets hits through for the length of the drag. It uses the
  // CanvasGroup without a null check, so the node must have one before a drag begins.
  struct Follow : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
    void OnBeginDrag(PointerEventData&) override { GetComponent<CanvasGroup>()->SetBlocksRaycasts(false); }
    void OnDrag(PointerEventData& d) override { GetNode()->SetPosition({d.position.x, d.position.y, 0}); }
    void OnEndDrag(PointerEventData&) override { GetComponent<CanvasGroup>()->SetBlocksRaycasts(true); }
  };
  for (Node* u : {unit1, unit2}) {
    u->AddComponent<CanvasGroup>();
    // Shares the node with a Recorder that also handles drags. Both have to receive the events,
    // since the log and the positions are both checked below.
    u->AddComponent<Follow>();
  }

  h.Press(unit1, 0);
  h.Press(unit2, 1);
  h.MoveSmoothly(Harness::CenterOf(slotA), 4, 0);
  h.MoveSmoothly(Harness::CenterOf(slotB), 4, 1);
  EXPECT_TRUE(Has(*log, "SlotA.enter:0"));
  EXPECT_TRUE(Has(*log, "SlotB.enter:1"));
  // Pointer 1 travels straight up the column at x = 800, while slot A spans 200 to 400, so an
  // entry here would mean that the pointers were mixed up.
  EXPECT_FALSE(Has(*log, "SlotA.enter:1"));
  // Both paths are vertical, so each x equals its starting value. A unit following the wrong
  // pointer would end up at the other one's x.
  EXPECT_NEAR(unit1->Position().x, 300, 0.01f);
  EXPECT_NEAR(unit2->Position().x, 800, 0.01f);

  // Pointer 0 moves on to slot B; pointer 1 is released there.
  h.MoveSmoothly(Harness::CenterOf(slotB), 4, 0);
  EXPECT_TRUE(Has(*log, "SlotA.exit:0"));
  // Both pointers are now over slot B, which gets an enter for each: hover is tracked per pointer,
  // not per node.
  EXPECT_TRUE(Has(*log, "SlotB.enter:0"));
  h.Release(1);
  EXPECT_TRUE(Has(*log, "Unit2.end:1"));
  EXPECT_TRUE(Has(*log, "SlotB.exit:1")) << "a lifted touch leaves everything it hovered";
  // Lifting pointer 1 must leave the drag of pointer 0 running; it ends only with its own release
  // below.
  EXPECT_FALSE(Has(*log, "Unit1.end:0"));
  h.Release(0);
  EXPECT_EQ(Count(*log, "Unit1.end:0"), 1);
  EXPECT_EQ(Count(*log, "Unit1.begin:0"), 1);
  EXPECT_EQ(Count(*log, "Unit2.begin:1"), 1);
  EXPECT_FALSE(Has(*log, "Unit1.begin:1"));
  EXPECT_FALSE(Has(*log, "Unit2.begin:0"));
}

TEST(Pointer, HoverFollowsViewsMovingUnderAStillMouseAndTheMouseLeaving) {
  Harness h;
  auto log = std::make_shared<std::vector<std::string>>();
  auto canvas = MakeCanvas("Canvas");
  Node* box = MakeBox(canvas.get(), "Box", {200, 200}, {100, 100});
  box->AddComponent<HoverRecorder>(log);
  // The box spans 150 to 250 on both axes, so the mouse starts outside it and the log has to stay
  // empty.
  h.MoveTo({540, 1170});
  EXPECT_TRUE(log->empty());
  box->SetPosition({540, 1170, 0});
  // No input is queued for this frame. The enter can come only from testing the resting mouse
  // again against the moved box.
  h.Step();
  EXPECT_EQ(*log, (std::vector<std::string>{"Box.enter:-1"}));
  h.Events().QueueLeave();
  h.Step();
  EXPECT_EQ(log->back(), "Box.exit:-1");
}

TEST(Pointer, CanceledTouchEndsItsDragWithoutAClick) {
  Harness h;
  auto log = std::make_shared<std::vector<std::string>>();
  auto canvas = MakeCanvas("Canvas");
  Node* card = MakeBox(canvas.get(), "Card", {300, 600}, {200, 200});
  card->AddComponent<Recorder>(log);
  h.Press(card, 3);
  // A move of about 424 units, enough to begin the drag; without a begun drag the cancel would
  // have no end event to send.
  h.MoveTo({600, 900}, 3);
  // Queuing alone does nothing yet; the cancel is handled in the next step.
  h.Events().QueueCancel(3);
  h.Step();
  EXPECT_TRUE(Has(*log, "Card.end:3"));
  EXPECT_FALSE(Has(*log, "Card.click:3"));
  // After the cancel no state is kept under this id.
  EXPECT_EQ(h.Events().Pointer(3), nullptr);
}

// The pointer events of one frame share one hit list; a handler of one of them may change the scene
// before the next is handled, which must then hit what is there now. Here the mouse's event runs
// the change (in its press handler, or in its enter handler as it moves onto the trigger) and a
// touch pressed in the same frame at kSpot reports where its press went.
constexpr Vec2 kSpot{800, 1600};
// A 200 unit box here spans x 0 to 200 and y 2100 to 2300, well clear of everything around kSpot.
constexpr Vec2 kAway{100, 2200};

// What one case works on. It refers to the harness without owning it, so the harness must be
// declared first and outlive it.
struct Stage {
  explicit Stage(Harness& harness) : h(harness) {}
  Harness& h;
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<Node> canvas;
  std::shared_ptr<Node> second;  // another canvas, drawn below the first unless re-sorted
  Node* under = nullptr;         // what kSpot hits without "Old"
  Node* old = nullptr;           // what kSpot hits before the change
  Node* extra = nullptr;         // set up by a case

  // Each box gets a recorder on the shared log, so whichever one takes the touch's press reports
  // it by name.
  Node* Box(Node* parent, const std::string& name, Vec2 at) {
    Node* n = MakeBox(parent, name, at, {200, 200});
    n->AddComponent<Recorder>(log);
    return n;
  }
};

struct Trigger : Component, IPointerDownHandler, IPointerEnterHandler {
  // Chooses which of the two handlers runs the change; the other then does nothing.
  bool onEnter = false;
  std::function<void()> change;
  void Run() {
    // The member is emptied before the call, so the change runs at most once, even if it leads
    // back here. An empty member afterwards is also the proof that it ran.
    if (change) std::exchange(change, nullptr)();
  }
  void OnPointerDown(PointerEventData&) override {
    if (!onEnter) Run();
  }
  void OnPointerEnter(PointerEventData&) override {
    if (onEnter) Run();
  }
};

TEST(Pointer, AnEventSeesWhatTheHandlersOfAnEarlierEventOfTheSameFrameChanged) {
  struct Case {
    const char* name;
    // Runs before any input and must leave "Old" on top at kSpot; the change runs later, inside
    // the mouse's handler.
    void (*prepare)(Stage&);
    void (*change)(Stage&);
    const char* expected;  // whose press handler the touch reaches
  };
  auto none = [](Stage&) {};
  const Case cases[] = {
      {"a node activated over it",
       [](Stage& s) {
         s.extra = s.Box(s.canvas.get(), "New", kSpot);
         // Added last, the box would cover "Old" at once, so it stays inactive until the change.
         s.extra->SetActive(false);
       },
       [](Stage& s) { s.extra->SetActive(true); }, "New"},
      {"a node moved over it", [](Stage& s) { s.extra = s.Box(s.canvas.get(), "New", kAway); },
       [](Stage& s) {
         s.extra->SetPosition({kSpot.x, kSpot.y, 0});
       },
       "New"},
      {"a node created over it", none, [](Stage& s) { s.Box(s.canvas.get(), "Created", kSpot); }, "Created"},
      {"a sibling raised over it",
       [](Stage& s) {
         s.extra = s.Box(s.canvas.get(), "New", kSpot);
         // Sent to the back for now, since as the newest sibling it would already be on top.
         s.extra->SetAsFirstSibling();
       },
       [](Stage& s) { s.extra->SetAsLastSibling(); }, "New"},
      {"canvases re-sorted", [](Stage& s) { s.extra = s.Box(s.second.get(), "Sorted", kSpot); },
       [](Stage& s) { s.second->GetComponent<Canvas>()->SetSortingOrder(1); }, "Sorted"},
      {"it moved away", none,
       [](Stage& s) {
         s.old->SetPosition({kAway.x, kAway.y, 0});
       },
       "Under"},
      {"it was deactivated", none, [](Stage& s) { s.old->SetActive(false); }, "Under"},
      {"its image was destroyed", none, [](Stage& s) { s.old->GetComponent<Image>()->Destroy(); }, "Under"},
      {"its canvas group stopped blocking hits", [](Stage& s) { s.old->AddComponent<CanvasGroup>(); },
       [](Stage& s) { s.old->GetComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, "Under"},
      {"looked at from inside the handler before and after the change",
       [](Stage& s) { s.extra = s.Box(s.canvas.get(), "New", kAway); },
       [](Stage& s) {
         // This raycast comes before the change, so any hit list it uses is out of date one line
         // later. The second raycast must not reuse it.
         EXPECT_EQ(s.h.HitAt(kSpot), s.old);
         s.extra->SetPosition({kSpot.x, kSpot.y, 0});
         EXPECT_EQ(s.h.HitAt(kSpot), s.extra) << "a raycast inside a handler sees the handler's own change";
       },
       "New"},
  };
  for (bool onEnter : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (onEnter ? ", changed as the mouse entered" : ", changed at a press"));
      Harness h;
      Stage s(h);
      // Order -1 keeps this canvas below the main one; the re-sorting case lifts it to 1.
      s.second = MakeCanvas("Second", -1);
      s.canvas = MakeCanvas("Canvas");
      s.under = s.Box(s.canvas.get(), "Under", kSpot);
      s.under->SetRectSize({600, 600});
      s.old = s.Box(s.canvas.get(), "Old", kSpot);
      Node* trigger = MakeBox(s.canvas.get(), "Trigger", {300, 600}, {200, 200});
      auto* t = trigger->AddComponent<Trigger>();
      t->onEnter = onEnter;
      // Comes after the whole stage is built, because the cases use its canvases and "Old".
      c.prepare(s);
      h.MoveTo({540, 100});  // the mouse is present, over nothing
      // The starting point of each case: "Old" is hit now, so a different receiver later can only
      // be due to the change.
      ASSERT_EQ(h.HitAt(kSpot)->Name(), "Old");

      // Set only now, so that no earlier event can use it up. The captured references are good
      // because the step below runs it within this same iteration.
      t->change = [&s, &c] { c.change(s); };
      if (onEnter) {
        h.Events().QueueMove(kMousePointer, Harness::CenterOf(trigger));
      } else {
        h.Events().QueueDown(kMousePointer, Harness::CenterOf(trigger));
      }
      // Queued after the mouse's event and before the single step, so both fall into one frame and
      // the touch is handled once the change has run.
      h.Events().QueueDown(0, kSpot, true);
      h.Step();
      EXPECT_FALSE(t->change) << "the change ran";
      std::vector<std::string> downs;
      for (const auto& e : *s.log) {
        // Keeps only presses of pointer 0; the mouse's events and the hover entries in the log do
        // not matter here.
        if (e.ends_with(".down:0")) downs.push_back(e);
      }
      // Comparing the whole list also rules out a second box receiving the same press.
      EXPECT_EQ(downs, (std::vector<std::string>{std::string(c.expected) + ".down:0"}));
    }
  }
}

// How many hit lists a frame collects: one for all the raycasts of its input step, and one more
// after each event whose handlers ran; outside the input step every raycast collects its own.
TEST(Pointer, TheRaycastsOfAFrameShareOneHitListUntilAHandlerRuns) {
  Harness h;
  auto log = std::make_shared<std::vector<std::string>>();
  auto canvas = MakeCanvas("Canvas");
  MakeBox(canvas.get(), "Plain", {540, 1170}, {600, 600});
  Node* handled = MakeBox(canvas.get(), "Handled", {540, 300}, {200, 200});
  handled->AddComponent<Recorder>(log);
  UiSystem& ui = h.Ui();
  // The counter only grows, so the difference around a call gives the lists built by that call
  // alone.
  auto builds = [&](const std::function<void()>& frame) {
    const uint64_t before = ui.HitListBuilds();
    frame();
    return ui.HitListBuilds() - before;
  };

  EXPECT_EQ(builds([&] { h.Step(); }), 0u) << "no pointer, no raycast";
  EXPECT_EQ(builds([&] { h.MoveTo({500, 1100}); }), 1u) << "the move and the hover re-test";
  EXPECT_EQ(builds([&] { h.Step(); }), 1u) << "the still mouse's hover re-test";
  // Four queued events and one hover re-test for each of the two pointers make the six raycasts.
  // All the points lie on "Plain", which has no handler that could end the shared list.
  EXPECT_EQ(builds([&] {
              h.Events().QueueMove(kMousePointer, {520, 1120});
              h.Events().QueueDown(0, {540, 1170}, true);
              h.Events().QueueMove(0, {560, 1200}, true);
              h.Events().QueueMove(kMousePointer, {530, 1130});
              h.Step();
            }),
            1u)
      << "six raycasts of two pointers, no handler on either";
  // Lifts the touch outside the counted call, so that the next count concerns the mouse alone.
  h.Release(0);
  EXPECT_EQ(builds([&] { h.Press(handled); }), 2u) << "the hover re-test comes after the enter and down handlers";
  EXPECT_TRUE(Has(*log, "Handled.down:-1"));
  // No step runs here, so two raycasts at the same point cost two lists.
  EXPECT_EQ(builds([&] {
              h.HitAt({540, 1170});
              h.HitAt({540, 1170});
            }),
            2u)
      << "between frames the scene may change at any time";
}

}  // namespace
