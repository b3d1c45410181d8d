/*
 * Turns named scene nodes into pointer input and advances the game frame by frame. Find, CenterOf
 * and Reachable choose the node and the point; Click and Drag then build on Press, MoveTo and
 * Release, which queue an event first and step afterwards so that the frame can consume it. All
 * stepping goes through Step, which keeps the frame count, writes the trace and calls the
 * watchers. Dice is separate and depends only on its seed.
 */
#include "Bot/Driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Bot/Look.h"
#include "engine/app/StopSignals.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "sdk/ads/AdMediation.h"

namespace Veltrane::Bot {

using Engine::Node;
using Engine::Vec2;

uint64_t Dice::Next() {
  // splitmix64
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// With n = 5 a draw of 17 gives 2. When n <= 0 nothing is drawn, so the sequence does not advance.
int Dice::Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

// Dropping 11 bits leaves 53, which a double holds exactly; dividing by 2^53 keeps the largest
// result just below 1.
double Dice::Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }

Driver::Driver(Engine::HeadlessRunner& runner) : runner_(runner) {
  // Unset, empty or "0" leaves tracing off, exactly "tree" selects the tree, and anything else
  // selects fingerprints.
  if (const char* frames = std::getenv("VELTRANE_BOT_FRAMES"); frames && *frames && std::strcmp(frames, "0") != 0) {
    frameTrace_ = std::strcmp(frames, "tree") == 0 ? FrameTrace::Tree : FrameTrace::Fingerprint;
  }
}

void Driver::TraceFrame() {
  std::fprintf(stderr, "frame %lld %016llx\n", static_cast<long long>(frames_),
               static_cast<unsigned long long>(Fingerprint(*this)));
  if (frameTrace_ == FrameTrace::Tree) std::fprintf(stderr, "%s", DescribeTree().c_str());
}

Node* Driver::FindIn(const Node* root, std::string_view name) {
  // An inactive node hides its whole subtree from the search, even children that are active
  // themselves.
  if (!root || !root->ActiveInHierarchy()) return nullptr;
  if (root->Name() == name) return const_cast<Node*>(root);
  for (const auto& child : root->Children()) {
    if (Node* n = FindIn(child.get(), name)) return n;
  }
  return nullptr;
}

Node* Driver::Find(std::string_view nameOrPath) const {
  Engine::Scene& scene = runner_.GetApp().GetScene();
  // A path that fails or leads to an inactive node gives null; it does not fall back to the search
  // by name.
  if (nameOrPath.find('/') != std::string_view::npos) {
    Node* n = scene.Find(nameOrPath);
    return n && n->ActiveInHierarchy() ? n : nullptr;
  }
  for (const auto& root : scene.Roots()) {
    if (Node* n = FindIn(root.get(), nameOrPath)) return n;
  }
  return nullptr;
}

Vec2 Driver::CenterOf(const Node* node) {
  if (!node) return {};
  return node->TransformPoint(node->LocalRect().Center());
}

Node* Driver::HitAt(Vec2 design) { return runner_.Ui().Raycast(design); }

bool Driver::Reachable(const Node* node) {
  if (!node || !node->ActiveInHierarchy()) return false;
  Node* hit = HitAt(CenterOf(node));
  // A hit on a child, such as a button's label, counts; a hit on the node's parent does not.
  return hit && (hit == node || hit->IsChildOf(node));
}

void Driver::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // Tested before each frame, so Step(10) may throw after four frames with frames_ grown by
    // four.
    if (int signal = Engine::StopSignals::Received()) throw Interrupted{signal};
    // The rewarded-video stand-in reports from its own thread: its reports are in before the frame
    // that hands them to the game, so a seed plays the same way on every machine.
    Sdk::Ads::AdMediation::WaitForCallbacks();
    runner_.GetApp().StepFrame();
    ++frames_;
    if (frameTrace_ != FrameTrace::Off) TraceFrame();
    // A watcher must not call OnFrame: growing the vector here could invalidate the loop's
    // iterators.
    for (auto& watch : watchers_) watch();
  }
}

bool Driver::StepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step();
  }
  // One last test, so a condition that becomes true in the final frame still counts.
  return done();
}

void Driver::Press(Vec2 p, int pointer) {
  runner_.Ui().Events().QueueDown(pointer, p, pointer != Engine::kMousePointer);
  Step();
}

void Driver::MoveTo(Vec2 p, int pointer) {
  runner_.Ui().Events().QueueMove(pointer, p, pointer != Engine::kMousePointer);
  Step();
}

void Driver::Release(Vec2 p, int pointer) {
  runner_.Ui().Events().QueueUp(pointer, p, pointer != Engine::kMousePointer);
  Step();
}

void Driver::Cancel(int pointer) {
  runner_.Ui().Events().QueueCancel(pointer);
  Step();
}

void Driver::Leave(int pointer) { runner_.Ui().Events().QueueLeave(pointer); }

Vec2 Driver::PointerAt(int pointer) const {
  const Engine::PointerEventData* d = runner_.Ui().Events().Pointer(pointer);
  return d ? d->position : Vec2{};
}

bool Driver::Pressed(int pointer) const { return runner_.Ui().Events().IsPressed(pointer); }

bool Driver::Click(const Node* node, int pointer) {
  if (!Reachable(node)) return false;
  // Taken once, so press and release share a point even if the node moves in between.
  Vec2 c = CenterOf(node);
  Press(c, pointer);
  Release(c, pointer);
  return true;
}

bool Driver::Drag(const Node* from, const Node* to, int pointer, int steps, const std::function<void()>& halfway) {
  if (!to || !Reachable(from)) return false;
  // The target may move while the finger travels, or go: aim at where it is now, or was last.
  Engine::Ref<Node> target(const_cast<Node*>(to));
  Vec2 start = CenterOf(from);
  Vec2 end = CenterOf(to);
  Press(start, pointer);
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    if (Node* t = target.Get()) end = CenterOf(t);
    // Starts at i = 1 because the press already stands at the start: four steps go to 25, 50, 75
    // and 100 percent of the way.
    MoveTo(Vec2::Lerp(start, end, static_cast<float>(i) / steps), pointer);
    // Integer division: 8 steps call it after the fourth move, 5 steps after the second.
    if (halfway && i == steps / 2) halfway();
  }
  // The last move's frame may have shifted the target, so its centre is read again before the
  // release.
  if (Node* t = target.Get()) end = CenterOf(t);
  Release(end, pointer);
  return true;
}

}  // namespace Veltrane::Bot
