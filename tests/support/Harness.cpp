/*
 * Runs the app without a window for tests and turns pointer gestures into queued events, each
 * followed by a stepped frame. Gestures on nodes are reduced to the centre point in design space,
 * and the longer ones are built from press, move and release. Problems are reported as non-fatal
 * test failures, so callers also get a null or false to act on. Log capture and the recording
 * audio device surround the runner's whole life.
 */
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <atomic>
#include <cmath>

#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectLayout.h"

namespace TestSupport {
namespace fs = std::filesystem;

std::vector<uint8_t> OutputBytes(const Engine::RenderDevice& device) {
  SDL_Surface* s = device.ReadPixels();
  if (!s) return {};
  const auto* p = static_cast<const uint8_t*>(s->pixels);
  // Copied out before the surface, which belongs to this function, is freed.
  std::vector<uint8_t> bytes(p, p + static_cast<size_t>(s->pitch) * s->h);
  SDL_FreeSurface(s);
  return bytes;
}
using namespace Engine;

Harness::Harness(HarnessOptions o) {
  // The log capture and the audio device are in place before the runner starts, so its start-up is
  // recorded too.
  log_ = std::make_unique<LogCapture>();
  audio_ = std::make_unique<RecordingAudioDevice>();
  audioScope_ = std::make_unique<ScopedAudioDevice>(audio_.get());
  dataDir_ = o.dataDir;
  if (dataDir_.empty()) {
    static std::atomic<int> counter{0};
    // The process id separates test programs running side by side and the counter separates
    // harnesses within one: process 4242 gets names ending in 4242-0, then 4242-1. A leftover
    // folder of the same name is removed first.
    dataDir_ = fs::temp_directory_path() /
               ("veltrane-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
    fs::create_directories(dataDir_, ec);
    // Set only for a folder made here, so the destructor never deletes one the caller passed in.
    ownsDataDir_ = true;
  }
  AppOptions a;
  a.headless = true;
  a.seed = o.seed;
  a.fps = o.fps;
  a.dataDir = dataDir_.string();
  if (!o.packageDir.empty()) a.packageDir = o.packageDir.string();
  runner_ = std::make_unique<HeadlessRunner>(a, o.width, o.height);
  if (!runner_->Ok()) ADD_FAILURE() << "the headless renderer did not start";
  runner_->Ui().SetDrawEachFrame(o.drawEachFrame);
}

Harness::~Harness() {
  // The app goes first, while its paths, data folder, audio device and log still exist. The scope
  // goes before the device it was given a raw pointer to.
  runner_.reset();
  Paths::Reset();
  Screen::Reset();
  if (ownsDataDir_) {
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
  audioScope_.reset();
  audio_.reset();
  log_.reset();
}

Node* Harness::Find(std::string_view nameOrPath) const {
  Scene& scene = runner_->GetApp().GetScene();
  // A name with a slash is looked up only as a path; there is no fallback to the deep search.
  if (nameOrPath.find('/') != std::string_view::npos) return scene.Find(nameOrPath);
  if (Node* n = scene.Find(nameOrPath)) return n;
  return scene.FindDeep(nameOrPath);
}

Node* Harness::Require(std::string_view nameOrPath) const {
  Node* n = Find(nameOrPath);
  if (!n) ADD_FAILURE() << "no object named '" << nameOrPath << "' in the scene";
  return n;
}

Vec2 Harness::CenterOf(const Node* node) {
  if (!node) return {};
  return node->TransformPoint(node->LocalRect().Center());
}

Node* Harness::HitAt(Vec2 design) { return runner_->Ui().Raycast(design); }

void Harness::Step(int frames) { runner_->GetApp().StepFrames(frames); }

bool Harness::StepUntil(const std::function<bool()>& done, int maxFrames, std::string_view what) {
  if (runner_->GetApp().StepUntil(done, maxFrames)) return true;
  ADD_FAILURE() << "'" << what << "' did not hold within " << maxFrames << " frames";
  return false;
}

Vec2 Harness::PointerPosition(int pointer) const {
  const PointerEventData* d = runner_->Ui().Events().Pointer(pointer);
  return d ? d->position : Vec2{};
}

void Harness::Press(Vec2 p, int pointer) {
  // Any id other than the mouse is queued as a touch. The event waits in the queue until the step
  // that follows.
  Events().QueueDown(pointer, p, pointer != kMousePointer);
  Step();
}
void Harness::Press(const Node* node, int pointer) { Press(CenterOf(node), pointer); }

void Harness::MoveTo(Vec2 p, int pointer) {
  Events().QueueMove(pointer, p, pointer != kMousePointer);
  Step();
}
void Harness::MoveTo(const Node* node, int pointer) { MoveTo(CenterOf(node), pointer); }

void Harness::Release(int pointer) { Release(PointerPosition(pointer), pointer); }
void Harness::Release(Vec2 p, int pointer) {
  Events().QueueUp(pointer, p, pointer != kMousePointer);
  Step();
}

void Harness::MoveSmoothly(Vec2 to, int steps, int pointer) {
  // Read once before the loop, since every move changes it. With 4 steps the pointer visits 1/4,
  // 2/4, 3/4 and then exactly the target; a count below 1 becomes a single jump.
  Vec2 from = PointerPosition(pointer);
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) MoveTo(Vec2::Lerp(from, to, static_cast<float>(i) / steps), pointer);
}

namespace {
std::string Describe(const Node* n) { return n ? "'" + n->Path() + "'" : std::string("nothing"); }
}  // namespace

bool Harness::Click(const Node* node, int pointer) {
  if (!node) {
    ADD_FAILURE() << "Click: no object";
    return false;
  }
  Vec2 c = CenterOf(node);
  Node* hit = HitAt(c);
  // A hit on a descendant counts as well, such as a label covering its button. Anything else is
  // refused before any event is queued.
  if (hit != node && !(hit && hit->IsChildOf(node))) {
    ADD_FAILURE() << "Click: " << Describe(node) << " is not what a press at its centre hits (" << Describe(hit) << ")";
    return false;
  }
  Press(c, pointer);
  Release(c, pointer);
  return true;
}

bool Harness::Click(std::string_view nameOrPath, int pointer) {
  Node* n = Require(nameOrPath);
  return n && Click(n, pointer);
}

bool Harness::Drag(const Node* from, const Node* to, int pointer, int steps) {
  if (!from || !to) {
    ADD_FAILURE() << "Drag: missing object";
    return false;
  }
  // Fixed before the press, so a target that moves during the drag is not followed. Unlike Click,
  // nothing checks what lies under either point; true means only that the gesture was made.
  Vec2 target = CenterOf(to);
  Press(CenterOf(from), pointer);
  MoveSmoothly(target, steps, pointer);
  Release(target, pointer);
  return true;
}

bool Harness::Drag(std::string_view from, std::string_view to, int pointer, int steps) {
  // Both names are looked up before the test, so two missing objects give two failures.
  Node* a = Require(from);
  Node* b = Require(to);
  return a && b && Drag(a, b, pointer, steps);
}

void Harness::Draw() { runner_->Ui().Draw(); }

Harness::Frame::~Frame() {
  if (surface_) SDL_FreeSurface(surface_);
}

Color Harness::Frame::PixelAt(Vec2 design) const {
  if (!surface_) return Color::Clear();
  Vec2 px = Screen::DesignToPixel(design);
  // Floor keeps points just outside out: -0.4 becomes -1 and is rejected, where a plain cast would
  // give 0 and read the edge pixel.
  int x = static_cast<int>(std::floor(px.x)), y = static_cast<int>(std::floor(px.y));
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color::Clear();
  // Rows are pitch bytes apart, which may exceed width * 4; each pixel is four bytes in the order
  // red, green, blue, alpha.
  const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch + x * 4;
  return Color::RGBA8(p[0], p[1], p[2], p[3]);
}

int Harness::Frame::CountNear(Rect region, Color want, float tol) const {
  int n = 0;
  if (Screen::PixelsPerUnit() <= 0) return 0;
  // One output pixel in design units: at 0.5 pixels per unit the step is 2, so a 10 by 10 region
  // takes 25 samples. The far edges are excluded and alpha is not compared.
  float step = 1.0f / Screen::PixelsPerUnit();
  for (float y = region.y; y < region.y + region.h; y += step) {
    for (float x = region.x; x < region.x + region.w; x += step) {
      Color c = PixelAt({x, y});
      n += std::fabs(c.r - want.r) <= tol && std::fabs(c.g - want.g) <= tol && std::fabs(c.b - want.b) <= tol;
    }
  }
  return n;
}

std::unique_ptr<Harness::Frame> Harness::Capture() { return std::make_unique<Frame>(runner_->Capture()); }

// Each call makes a new capture for its single pixel.
Color Harness::PixelAt(Vec2 design) { return Capture()->PixelAt(design); }

bool Harness::Screenshot(const fs::path& path) { return runner_->Screenshot(path); }

}  // namespace TestSupport
