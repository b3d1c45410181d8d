// The headless runner draws a frame only when something reads it: a capture draws the current state,
// a requested screenshot draws its frame, and a run that names no screenshot draws nothing.
#include "engine/app/HeadlessRunner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// The red channel at a design-space point of an RGBA32 surface (the caller's, freed here).
int RedAt(SDL_Surface* s, Vec2 design) {
  if (!s) return -1;
  Vec2 px = Screen::DesignToPixel(design);
  const uint8_t* p =
      static_cast<const uint8_t*>(s->pixels) + static_cast<int>(px.y) * s->pitch + static_cast<int>(px.x) * 4;
  int red = p[0];
  SDL_FreeSurface(s);
  return red;
}

struct Scene1 {
  std::shared_ptr<Node> canvas = Node::Create("Canvas");
  Node* box;
  Scene1() {
    canvas->AddComponent<Canvas>();
    auto n = Node::Create("Box", canvas.get());
    RectLayout::Place(*n, {0, 0}, {100, 100}, {200, 200});
    n->AddComponent<Image>()->SetColor(Color::RGBA8(255, 0, 0));
    box = n.get();
  }
};

TEST(HeadlessRunner, AFrameIsDrawnOnlyWhenReadAndACaptureShowsTheCurrentState) {
  HeadlessRunner runner(AppOptions{}, 540, 1170);
  ASSERT_TRUE(runner.Ok());
  Scene1 s;
  runner.GetApp().StepFrames(10);
  EXPECT_EQ(runner.Ui().FramesDrawn(), 0u) << "nobody read those frames";

  EXPECT_EQ(RedAt(runner.Capture(), {200, 200}), 255);
  EXPECT_EQ(runner.Ui().FramesDrawn(), 1u);
  // Moved without a frame in between: the next capture still shows where it is now.
  RectLayout::Place(*s.box, {0, 0}, {600, 100}, {200, 200});
  EXPECT_EQ(RedAt(runner.Capture(), {200, 200}), 0);
  EXPECT_EQ(RedAt(runner.Capture(), {700, 200}), 255);

  // A screenshot asked for the next frame draws that frame.
  fs::path shot = fs::temp_directory_path() / ("veltrane-headless-" + std::to_string(::getpid()) + ".png");
  runner.Device().RequestScreenshot(shot);
  uint64_t drawn = runner.Ui().FramesDrawn();
  runner.GetApp().StepFrame();
  EXPECT_EQ(runner.Ui().FramesDrawn(), drawn + 1);
  ASSERT_TRUE(runner.Device().LastScreenshotSaved());
  SDL_Surface* png = IMG_Load(shot.string().c_str());
  fs::remove(shot);
  ASSERT_NE(png, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(png);
  EXPECT_EQ(RedAt(rgba, {700, 200}), 255);
  Screen::Reset();
}

TEST(HeadlessRunner, RunDrawsOnlyTheFrameItSaves) {
  struct Case {
    const char* name;
    bool screenshot;
    uint64_t framesDrawn;
  };
  const Case cases[] = {{"with a screenshot", true, 1}, {"without one", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path shot = fs::temp_directory_path() / ("veltrane-run-" + std::to_string(::getpid()) + ".png");
    AppOptions o;
    o.frames = 5;
    if (c.screenshot) o.screenshot = shot.string();
    HeadlessRunner runner(o, 540, 1170);
    ASSERT_TRUE(runner.Ok());
    Scene1 s;
    EXPECT_EQ(runner.Run(), 0);
    EXPECT_EQ(runner.Ui().FramesDrawn(), c.framesDrawn);
    EXPECT_EQ(fs::is_regular_file(shot), c.screenshot);
    fs::remove(shot);
  }
  Screen::Reset();
}

}  // namespace
