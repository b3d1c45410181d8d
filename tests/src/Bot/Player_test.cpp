// The bot's hands and its soft-lock watch. The hands press only what a player could press: an
// object hidden under another, or switched off, is not pressed at all. The watch stops the bot
// when nothing answers its presses, with the report's last line in its fixed form.
#include "Bot/Player.h"

#include <gtest/gtest.h>

#include <regex>

#include "Bot/Driver.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "src/Game/BootFixture.h"

namespace {

using namespace Engine;
using Veltrane::Bot::Driver;

Node* Box(Node* parent, const std::string& name, Vec2 centre, Vec2 size) {
  auto n = Node::Create(name, parent);
  RectLayout::Place(*n, {0, 0}, {}, size);
  n->SetPivot({0.5f, 0.5f});
  n->SetPosition({centre.x, centre.y, 0});
  n->AddComponent<Image>();
  return n.get();
}

TEST(BotDriver, PressesOnlyWhatAPlayerCouldReach) {
  TestSupport::Harness h;
  auto canvas = Node::Create("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<GraphicRaycaster>();
  struct Case {
    const char* name;
    bool covered;
    bool active;
    bool pressed;
  } cases[] = {{"Shown", false, true, true}, {"Covered", true, true, false}, {"Off", false, false, false}};
  std::map<std::string, int> clicks;
  float x = 200;
  for (const Case& c : cases) {
    Node* b = Box(canvas.get(), c.name, {x, 1000}, {150, 150});
    b->AddComponent<Button>()->OnClick().AddListener([&clicks, name = std::string(c.name)] { ++clicks[name]; });
    if (c.covered) Box(canvas.get(), std::string(c.name) + "Cover", {x, 1000}, {200, 200});
    b->SetActive(c.active);
    x += 300;
  }
  h.Step();
  Driver d(h.Runner());
  for (const Case& c : cases) {
    Node* b = canvas->Find(c.name);
    EXPECT_EQ(d.Click(b), c.pressed) << c.name;
    EXPECT_EQ(clicks[c.name], c.pressed ? 1 : 0) << c.name;
  }
  EXPECT_EQ(d.Find("Off"), nullptr) << "switched off: not found";
}

struct DeadEndScreen : Engine::Component {
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/DeadEndScreen.prefab";
};

class BotSoftLock : public BootTest::BootFixture {};

// After the sign-in, a screen that takes no press: the bot stops with exit code 1 and says so.
TEST_F(BotSoftLock, NothingAnsweringIsASoftLock) {
  Engine::ComponentRegistry::Register<DeadEndScreen>("DeadEndScreen");
  AddTemplate("Res/Prefabs/DeadEndScreen.prefab", R"({"version": 1, "root": {"name": "DeadEndScreen",
      "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
      "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}, {"type": "DeadEndScreen"}],
      "children": [{"name": "Cover", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                    "components": [{"type": "Image", "fields": {"color": "#402020"}}]}]}})");
  LoginUI::SetGameScreen<DeadEndScreen>();
  BootToSignIn();
  Driver d(h.Runner());
  Veltrane::Bot::PlayerOptions o;
  o.seed = 5;
  o.stallFrames = 600;
  o.progressFrames = 100000;
  Veltrane::Bot::Player bot(d, o);
  Veltrane::Bot::PlayerResult r = bot.Play();
  EXPECT_EQ(r.end, Veltrane::Bot::PlayerResult::End::SoftLock);
  EXPECT_EQ(r.ExitCode(), 1);
  EXPECT_NE(r.why.find("no press was answered"), std::string::npos) << r.why;
  EXPECT_NE(r.why.find("other-panel"), std::string::npos) << r.why;
  EXPECT_TRUE(Stack()->Exists<DeadEndScreen>()) << "the sign-in went through the stand-ins' dialog";
  EXPECT_GT(r.frames, 600);
  EXPECT_LT(r.frames, 2000);
  std::string line = r.Line(5);
  EXPECT_TRUE(std::regex_match(line, std::regex(R"(bot: seed 5, reached level 0, lost, \d+ frames, \d+\.\d s)")))
      << line;
}

}  // namespace
