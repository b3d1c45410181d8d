// The game executable: parses the command line and runs the app in a window, or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/app/WindowRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"

namespace {

using namespace Engine;

// Until the game's start-up exists: a background and a label with coloured runs.
void BuildDemoCanvas() {
  auto root = Node::Create("DemoCanvas");
  root->AddComponent<Canvas>();
  root->AddComponent<GraphicRaycaster>();

  auto bg = Node::Create("Background", root.get());
  bg->StretchToParent();
  std::vector<uint8_t> px(4 * 256);
  for (int y = 0; y < 256; ++y) {
    px[y * 4 + 0] = static_cast<uint8_t>(24 + y / 8);
    px[y * 4 + 1] = static_cast<uint8_t>(30 + y / 6);
    px[y * 4 + 2] = static_cast<uint8_t>(60 + y / 3);
    px[y * 4 + 3] = 255;
  }
  bg->AddComponent<Image>()->SetSprite(Sprite::FromPixels(1, 256, px, "demo-gradient"));

  auto title = Node::Create("Title", root.get());
  RectLayout::Place(*title, {0.5f, 1}, {0, -360}, {960, 160});
  auto* t = title->AddComponent<Text>();
  t->SetFontSize(96);
  t->SetAlignment(TextAnchor::MiddleCenter);
  t->SetOutlineWidth(4);
  t->SetOutlineColor(Color::RGBA8(40, 20, 0));
  t->SetColor(Color::RGBA8(255, 236, 180));
  t->SetText("Veltrane");

  auto msg = Node::Create("Message", root.get());
  RectLayout::Place(*msg, {0.5f, 0.5f}, {0, 0}, {900, 400});
  auto* m = msg->AddComponent<Text>();
  m->SetFontSize(64);
  m->SetAlignment(TextAnchor::MiddleCenter);
  m->SetText("<color=#ffd700>金币</color>不足，无法开始战斗");
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = AppOptions::Parse(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), AppOptions::Usage());
    return 2;
  }
  if (options->help) {
    std::printf("%s", AppOptions::Usage());
    return 0;
  }
  if (options->headless) {
    HeadlessRunner runner(*options);
    if (!runner.Ok()) return 1;
    BuildDemoCanvas();
    return runner.Run();
  }
  WindowRunner runner(*options);
  if (!runner.Ok()) {
    std::fprintf(stderr, "%s\nRun headless instead, for example:\n  veltrane --headless --frames 120 --screenshot out.png\n",
                 runner.Error().c_str());
    return 1;
  }
  BuildDemoCanvas();
  return runner.Run();
}
