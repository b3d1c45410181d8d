// Buttons, sliders, scroll views, canvas groups and layout groups, driven by pointer.
#include <gtest/gtest.h>

#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/Harness.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;
using namespace UiTest;
using TestSupport::Harness;

namespace {

// The first half clicks a button once per case, each on a fresh harness and canvas so that no
// state carries over. The second half follows the tint of one button through press, release and
// being switched off.
TEST(Button, ClicksOnlyWhileInteractableAndShowsThePressedTint) {
  struct Case {
    const char* name;
    // Runs once the button and its listener exist and just before the click. It is a plain
    // function pointer, so the lambdas in the table cannot capture and get both nodes as
    // arguments.
    void (*setup)(Node* button, Node* canvas);
    int clicks;
  };
  const Case cases[] = {
      {"interactable", [](Node*, Node*) {}, 1},
      {"switched off", [](Node* b, Node*) { b->GetComponent<Button>()->SetInteractable(false); }, 0},
      {"group above not interactable", [](Node*, Node* c) { c->AddComponent<CanvasGroup>()->SetInteractable(false); },
       0},
      {"component disabled", [](Node* b, Node*) { b->GetComponent<Button>()->SetEnabled(false); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    auto canvas = MakeCanvas("Canvas");
    Node* b = MakeBox(canvas.get(), "Ok", {540, 1170}, {300, 120});
    auto* button = b->AddComponent<Button>();
    int clicks = 0;
    button->OnClick().AddListener([&] { ++clicks; });
    c.setup(b, canvas.get());
    h.Click(b);
    EXPECT_EQ(clicks, c.clicks);
  }

  Harness h;
  auto canvas = MakeCanvas("Canvas");
  Node* b = MakeBox(canvas.get(), "Ok", {540, 1170}, {300, 120});
  auto* button = b->AddComponent<Button>();
  auto* image = b->GetComponent<Image>();
  h.Press(b);
  EXPECT_EQ(button->CurrentState(), Selectable::State::Pressed);
  EXPECT_EQ(image->Tint(), button->Colors().pressed);
  h.Release();
  EXPECT_EQ(image->Tint(), button->Colors().highlighted) << "the mouse still hovers it";
  button->SetInteractable(false);
  EXPECT_EQ(image->Tint(), button->Colors().disabled);
}

// The id from AddListener removes just that listener: the first hears one click of two, the second
// hears both.
TEST(Button, ListenersCanBeRemoved) {
  Harness h;
  auto canvas = MakeCanvas("Canvas");
  Node* b = MakeBox(canvas.get(), "Ok", {540, 1170}, {300, 120});
  auto* button = b->AddComponent<Button>();
  int a = 0, c = 0;
  int id = button->OnClick().AddListener([&] { ++a; });
  button->OnClick().AddListener([&] { ++c; });
  h.Click(b);
  button->OnClick().RemoveListener(id);
  h.Click(b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(c, 2);
}

// The canvas pointer owns the whole tree, so the raw pointers beside it are good only while the
// scene struct is kept.
struct SliderScene {
  std::shared_ptr<Node> canvas;
  Slider* slider;
  Node* fill;
  Node* handle;
};

// A horizontal slider 800 wide centred on the screen, with fill and handle.
SliderScene MakeSlider() {
  SliderScene s;
  s.canvas = MakeCanvas("Canvas");
  Node* root = MakeBox(s.canvas.get(), "Slider", {540, 1170}, {800, 60}, Color::Black());
  auto fillArea = Node::Create("FillArea", root);
  // The area spans the whole slider, so an anchor of the fill inside it is a fraction of the 800
  // width. That is why the tests can read the slider's value straight from AnchorMax and
  // AnchorMin.
  fillArea->StretchToParent();
  auto fill = Node::Create("Fill", fillArea.get());
  fill->StretchToParent();
  fill->AddComponent<Image>()->SetColor(Color::RGBA8(0, 200, 0));
  auto handleArea = Node::Create("HandleArea", root);
  handleArea->StretchToParent();
  auto handle = Node::Create("Handle", handleArea.get());
  // The handle is 40 wide, 20 to each side of its centre, which the handle press in the drag test
  // relies on.
  handle->SetSizeDelta({40, 0});
  handle->AddComponent<Image>();
  s.slider = root->AddComponent<Slider>();
  s.slider->SetFillRect(fill.get());
  s.slider->SetHandleRect(handle.get());
  s.fill = fill.get();
  s.handle = handle.get();
  return s;
}

TEST(Slider, PressSetsTheValueDragMovesItAndListenersHearEveryChange) {
  Harness h;
  SliderScene s = MakeSlider();
  std::vector<float> heard;
  s.slider->OnValueChanged().AddListener([&](float v) { heard.push_back(v); });

  // The slider is centred at 540 and 800 wide, so it starts at x 140, and 600 of 800 is 0.75.
  h.Press({140 + 600, 1170});  // 75 % along
  EXPECT_NEAR(s.slider->Value(), 0.75f, 1e-4f);
  EXPECT_NEAR(s.fill->AnchorMax().x, 0.75f, 1e-4f);
  EXPECT_NEAR(s.handle->AnchorMin().x, 0.75f, 1e-4f);
  h.MoveTo({140 + 200, 1170});  // no threshold for sliders: the first move counts
  EXPECT_NEAR(s.slider->Value(), 0.25f, 1e-4f);
  h.MoveTo({0, 1170});  // beyond the end: clamped
  EXPECT_EQ(s.slider->Value(), 0.0f);
  h.Release();
  // One call for the press and one for each of the two moves; the release changes no value and
  // adds none.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_NEAR(heard[0], 0.75f, 1e-4f);

  // The fill follows the new value while the listener count stays at three.
  s.slider->SetValueWithoutNotify(0.5f);
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_NEAR(s.fill->AnchorMax().x, 0.5f, 1e-4f);
  // A press on the handle keeps its offset: the value does not jump to the pointer.
  Vec2 handleCentre = Harness::CenterOf(s.handle);
  // At 0.5 the handle's centre is x 540, so this presses at 555, still on the handle, and the
  // offset of 15 is kept.
  h.Press(handleCentre + Vec2{15, 0});
  EXPECT_NEAR(s.slider->Value(), 0.5f, 1e-4f);
  // The pointer goes to 635; less the offset of 15 that is 620, and (620 - 140) / 800 is 0.6.
  h.MoveTo(handleCentre + Vec2{15 + 80, 0});
  EXPECT_NEAR(s.slider->Value(), 0.6f, 1e-4f);
  h.Release();
}

TEST(Slider, RangeWholeNumbersAndDirection) {
  Harness h;
  SliderScene s = MakeSlider();
  s.slider->SetMaxValue(10);
  s.slider->SetWholeNumbers(true);
  // Values are rounded to whole numbers and clamped to the range, here 0 to 10: 3.4 becomes 3 and
  // 25 becomes 10. NaN, which no comparison could clamp, becomes the minimum.
  s.slider->SetValue(3.4f);
  EXPECT_EQ(s.slider->Value(), 3.0f);
  s.slider->SetValue(25);
  EXPECT_EQ(s.slider->Value(), 10.0f);
  s.slider->SetValue(std::nanf(""));
  EXPECT_EQ(s.slider->Value(), 0.0f);
  s.slider->SetDirection(Slider::Direction::RightToLeft);
  h.Press({140 + 200, 1170});  // 25 % from the left is 75 % from the right
  // 75 % of 10 is 7.5, which whole numbers turn into 8.
  EXPECT_EQ(s.slider->Value(), 8.0f);
  h.Release();
}

// As with the slider, the canvas pointer keeps the other three alive.
struct ScrollScene {
  std::shared_ptr<Node> canvas;
  ScrollRect* scroll;
  Node* content;
  Button* button;
};

// A 600-wide viewport with 1500-wide content holding a button.
ScrollScene MakeScroll() {
  ScrollScene s;
  s.canvas = MakeCanvas("Canvas");
  Node* view = MakeBox(s.canvas.get(), "View", {540, 1170}, {600, 200}, Color::Black());
  view->AddComponent<RectMask>();
  auto content = Node::Create("Content", view);
  // The content starts at the view's left edge, x 240, and reaches 900 past its right edge at 840.
  RectLayout::Place(*content, {0, 0.5f}, {0, 0}, {1500, 200});
  s.content = content.get();
  // The centre is given in design units and not relative to the content, so the item sits 100 in
  // from the view's left edge.
  Node* b = MakeBox(content.get(), "Item", {340, 1170}, {100, 100});
  s.button = b->AddComponent<Button>();
  s.scroll = view->AddComponent<ScrollRect>();
  s.scroll->SetContent(content.get());
  s.scroll->SetVertical(false);
  // Without inertia the content's position follows from the pointer alone, so the test can check
  // exact offsets.
  s.scroll->SetInertia(false);
  return s;
}

// The click before the drag shows that the button works inside the scroll view, so the unchanged
// count at the end is due to the drag.
TEST(ScrollRect, DragMovesTheContentWithinBoundsAndStopsTheClick) {
  Harness h;
  ScrollScene s = MakeScroll();
  int clicks = 0;
  s.button->OnClick().AddListener([&] { ++clicks; });
  h.Click(s.button->GetNode());
  EXPECT_EQ(clicks, 1);

  h.Press({340, 1170});
  h.MoveSmoothly({140, 1170}, 4);
  // The pointer moved 200 to the left and the content moved the full 200: no part is lost to a
  // drag threshold.
  EXPECT_NEAR(s.content->AnchoredPosition().x, -200, 0.5f);
  h.MoveSmoothly({-2000, 1170}, 4);
  // The pointer has gone far further, but the content can travel only 1500 - 600 = 900.
  EXPECT_NEAR(s.content->AnchoredPosition().x, -900, 0.5f) << "the content's right edge stops at the view's";
  h.Release();
  EXPECT_EQ(clicks, 1) << "a press that became a drag of the scroll view does not click the button";
  // An offset of -900 out of 900 is the far end, 1; setting 0 brings the content back to its
  // start.
  EXPECT_NEAR(s.scroll->NormalizedPosition().x, 1.0f, 1e-3f);
  s.scroll->SetNormalizedPosition({0, 0});
  EXPECT_NEAR(s.content->AnchoredPosition().x, 0, 0.5f);
}

TEST(CanvasGroup, AlphaMultipliesAndFadesThroughTweens) {
  Harness h;
  auto canvas = MakeCanvas("Canvas");
  Node* box = MakeBox(canvas.get(), "Box", {540, 1170}, {300, 300}, Color::RGBA8(255, 0, 0));
  auto* group = canvas->AddComponent<CanvasGroup>();
  auto* text = box->AddComponent<Text>();
  (void)text;
  Tweens::Fade(group, 0.0f, 0.1f).SetEase(Ease::Linear);
  // The steps have to cover the whole 0.1 s of the fade, since the alpha is then compared with
  // exactly 0.
  h.Step(10);
  EXPECT_EQ(group->GetAlpha(), 0.0f);
  h.Draw();
  Color c = h.PixelAt({540, 1170});
  EXPECT_LT(c.r, 0.05f) << "a fully faded group draws nothing";
  group->SetAlpha(0.5f);
  h.Draw();
  c = h.PixelAt({540, 1170});
  // Full red at half alpha over the dark background gives about 0.5.
  EXPECT_NEAR(c.r, 0.5f, 0.03f);
}

TEST(LayoutGroup, ArrangesActiveChildrenInOrderWithSpacingAndAlignment) {
  Harness h;
  auto canvas = MakeCanvas("Canvas");
  Node* row = MakeBox(canvas.get(), "Row", {540, 1170}, {1000, 200});
  auto* layout = row->AddComponent<LayoutGroup>();
  layout->SetSpacing(2);
  layout->SetPadding({10, 0, 0, 0});
  layout->SetChildAlignment(TextAnchor::MiddleLeft);
  std::vector<Node*> icons;
  // The centres given here do not matter, because the layout places the icons itself.
  for (int i = 0; i < 3; ++i) icons.push_back(MakeBox(row, "Icon" + std::to_string(i), {0, 0}, {100, 100}));
  icons[1]->SetActive(false);
  // Positions are read only after a step, once the layout has been applied.
  h.Step();
  // Row spans x 40..1040.
  EXPECT_NEAR(Harness::CenterOf(icons[0]).x, 40 + 10 + 50, 0.01f);
  // The inactive icon takes neither a slot nor a spacing, so the third one follows the first
  // directly, at x 202.
  EXPECT_NEAR(Harness::CenterOf(icons[2]).x, 40 + 10 + 100 + 2 + 50, 0.01f);
  EXPECT_NEAR(Harness::CenterOf(icons[2]).y, 1170, 0.01f);

  layout->SetAxis(LayoutGroup::Axis::Vertical);
  layout->SetChildAlignment(TextAnchor::UpperCenter);
  icons[1]->SetActive(true);
  h.Step();
  // The row is 200 high around 1170 and y points up, so its top is 1270 and the column runs down
  // from there.
  EXPECT_NEAR(Harness::CenterOf(icons[0]).y, 1270 - 50, 0.01f);
  EXPECT_NEAR(Harness::CenterOf(icons[1]).y, 1270 - 100 - 2 - 50, 0.01f);
  // The left padding of 10 leaves x 50 to 1040 for the children, whose middle is 545.
  EXPECT_NEAR(Harness::CenterOf(icons[1]).x, 540 + 5, 0.01f);
}

}  // namespace
