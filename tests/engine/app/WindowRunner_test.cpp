// The window runner under SDL's dummy video driver: SDL events become pointers (once each), and the
// keys do what they should.
#include "engine/app/WindowRunner.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

struct WindowFixture : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("veltrane-window-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    AppOptions o;
    o.dataDir = dir.string();
    runner = std::make_unique<WindowRunner>(o);
    if (!runner->Ok()) GTEST_SKIP() << "no window: " << runner->Error();
    auto canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    auto b = Node::Create("Button", canvas.get());
    RectLayout::Place(*b, {0.5f, 0.5f}, {0, 0}, {400, 400});
    b->AddComponent<Image>();
    b->AddComponent<Button>()->OnClick().AddListener([this] { ++clicks; });
    runner->GetApp().StepFrame();  // the first frame sets up the screen mapping
  }
  void TearDown() override {
    WindowRunner::SetScreenshotHandler(nullptr);
    runner.reset();
    Paths::Reset();
    fs::remove_all(dir);
  }
  // A window point over the design-space centre.
  SDL_Point Centre() {
    int w = 0, h = 0;
    SDL_GetWindowSize(runner->Device().Window(), &w, &h);
    return {w / 2, h / 2};
  }
  void Mouse(Uint32 type, SDL_Point p, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = runner->Device().WindowId();
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = p.x;
    e.button.y = p.y;
    SDL_PushEvent(&e);
  }
  void Finger(Uint32 type, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  void Frame() { runner->GetApp().StepFrame(); }

  fs::path dir;
  std::unique_ptr<WindowRunner> runner;
  int clicks = 0;
};

TEST_F(WindowFixture, MouseAndTouchAreOnePointerModelWithoutDoubleDelivery) {
  Mouse(SDL_MOUSEBUTTONDOWN, Centre());
  Mouse(SDL_MOUSEBUTTONUP, Centre());
  Frame();
  EXPECT_EQ(clicks, 1);

  // A touch, with the mouse events SDL would synthesise from it: only the touch counts.
  Finger(SDL_FINGERDOWN, 0.5f, 0.5f);
  Mouse(SDL_MOUSEBUTTONDOWN, Centre(), SDL_TOUCH_MOUSEID);
  Finger(SDL_FINGERUP, 0.5f, 0.5f);
  Mouse(SDL_MOUSEBUTTONUP, Centre(), SDL_TOUCH_MOUSEID);
  Frame();
  EXPECT_EQ(clicks, 2);

  // A press outside the button does nothing.
  Mouse(SDL_MOUSEBUTTONDOWN, {1, 1});
  Mouse(SDL_MOUSEBUTTONUP, {1, 1});
  Frame();
  EXPECT_EQ(clicks, 2);
}

TEST_F(WindowFixture, F12SavesAScreenshotToTheUserFolderAndSaysWhereOnceItIsWritten) {
  std::vector<std::pair<std::string, bool>> told;
  WindowRunner::SetScreenshotHandler([&](const std::string& path, bool saved) { told.emplace_back(path, saved); });
  Key(SDLK_F12);
  Frame();
  fs::path shots = dir / "screenshots";
  ASSERT_TRUE(fs::is_directory(shots));
  std::vector<fs::path> pngs;
  for (const auto& e : fs::directory_iterator(shots))
    if (e.path().extension() == ".png") pngs.push_back(e.path());
  ASSERT_EQ(pngs.size(), 1u);
  EXPECT_TRUE(told.empty()) << "told before the frame was saved, so the message would be in the picture";
  Frame();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(fs::path(told[0].first), pngs[0]);
  EXPECT_TRUE(told[0].second);
  Frame();
  EXPECT_EQ(told.size(), 1u);
}

// F11 goes to full screen and a second F11 comes back to the window's earlier size.
TEST_F(WindowFixture, F11TogglesFullScreenBothWays) {
  PixelSize before = runner->Device().WindowSize();
  Key(SDLK_F11);
  Frame();
  EXPECT_TRUE(runner->Device().IsFullscreen());
  Key(SDLK_F11);
  Frame();
  EXPECT_FALSE(runner->Device().IsFullscreen());
  PixelSize after = runner->Device().WindowSize();
  EXPECT_EQ(after.w, before.w);
  EXPECT_EQ(after.h, before.h);
}

// Esc presses the cancel button of the topmost layer that takes the pointer, as a click would; it
// never quits the app.
TEST_F(WindowFixture, EscapePressesTheTopLayersCancelButtonAndNeverQuits) {
  Key(SDLK_ESCAPE);  // the only layer has no cancel button
  Frame();
  EXPECT_FALSE(runner->GetApp().QuitRequested());
  EXPECT_EQ(clicks, 0);

  auto popup = Node::Create("Popup");
  popup->AddComponent<Canvas>()->SetSortingOrder(5);
  popup->AddComponent<GraphicRaycaster>();
  auto blocker = Node::Create("Blocker", popup.get());
  RectLayout::Place(*blocker, {0.5f, 0.5f}, {0, 0}, {1080, 2340});
  blocker->AddComponent<Image>();
  auto close = Node::Create("Close", blocker.get());
  RectLayout::Place(*close, {0.5f, 0.5f}, {0, 0}, {100, 100});
  close->AddComponent<Image>();
  auto* closeButton = close->AddComponent<Button>();
  closeButton->SetCancel(true);
  int closes = 0;
  closeButton->OnClick().AddListener([&] {
    ++closes;
    popup->SetActive(false);
  });
  Key(SDLK_ESCAPE);
  Frame();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(clicks, 0) << "the layer below is not pressed";
  Key(SDLK_ESCAPE);  // the popup is gone: the layer below has no cancel button
  Frame();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(runner->GetApp().QuitRequested());
}

// The command line's --frames N --screenshot FILE in a window: the file is written (also for zero
// frames), and a screenshot that cannot be written makes the exit code 1.
TEST_F(WindowFixture, RunSavesTheScreenshotTheOptionsNameAndReportsAFailedOne) {
  runner.reset();
  fs::create_directories(dir);
  std::ofstream(dir / "blocker") << "a file where a folder would have to be";
  struct Case {
    const char* name;
    int frames;
    fs::path shot;
    int exitCode;
  };
  const Case cases[] = {
      {"three frames", 3, dir / "three.png", 0},
      {"no frames", 0, dir / "none.png", 0},
      {"unwritable", 2, dir / "blocker" / "shot.png", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppOptions o;
    o.dataDir = dir.string();
    o.frames = c.frames;
    o.screenshot = c.shot.string();
    WindowRunner r(o);
    if (!r.Ok()) GTEST_SKIP() << "no window: " << r.Error();
    EXPECT_EQ(r.Run(), c.exitCode);
    EXPECT_EQ(fs::is_regular_file(c.shot), c.exitCode == 0);
  }
}

}  // namespace
