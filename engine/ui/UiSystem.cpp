/*
 * Runs the UI's share of each frame: pointer input is resolved against a hit list, then the render
 * phase lays out, collects and paints the graphics. Raycasts, the back key and drawing all refill
 * the same UiTree, and they lay out first because the tree records world transforms as they stand
 * at that moment. Since the tree is shared, whoever refills it for another purpose also drops the
 * mark that lets the input step reuse its list.
 */
#include "engine/ui/UiSystem.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

namespace Engine {
namespace {
UiSystem* current = nullptr;

// The root canvas a node draws in (its topmost canvas).
Node* RootCanvasNode(Node* n) {
  // Climbing goes on after a match, so the outermost canvas wins; the result is null when neither
  // the node nor an ancestor has one.
  Node* root = nullptr;
  for (; n; n = n->Parent()) {
    if (n->GetComponent<Canvas>()) root = n;
  }
  return root;
}

// The first active, enabled cancel button under `n`, depth first.
Button* CancelButton(Node* n) {
  // Only the node's own flag is tested, since the recursion has passed its parents; Back checks
  // that the starting node is active in the hierarchy.
  if (!n->ActiveSelf() || n->IsDestroyed()) return nullptr;
  for (const auto& c : n->Components()) {
    auto* b = dynamic_cast<Button*>(c.get());
    if (b && b->Cancel() && b->Enabled() && !b->IsDestroyRequested()) return b;
  }
  for (const auto& ch : n->Children()) {
    if (Button* b = CancelButton(ch.get())) return b;
  }
  return nullptr;
}

}  // namespace

UiSystem::UiSystem(FramePhaseRegistrar& phases, RenderDevice& device)
    : phases_(phases), device_(device), drawEachFrame_(!device.IsHeadless()) {
  fonts_ = std::make_unique<FontLibrary>();
  texts_ = std::make_unique<TextCache>(device_, *fonts_);
  painter_ = std::make_unique<Painter>(device_);
  events_ = std::make_unique<EventSystem>([this](Vec2 p) { return Raycast(p); });
  Screen::SetOutput(device_.OutputSize(), {});
  inputHook_ = phases_.AddHook(FramePhase::Input, [this] { ProcessInput(); });
  renderHook_ = phases_.AddHook(FramePhase::Render, [this] {
    if (drawEachFrame_ || device_.ScreenshotPending()) {
      Draw();
    } else {
      Layout();
    }
  });
  current = this;
}

UiSystem::~UiSystem() {
  phases_.RemoveHook(inputHook_);
  phases_.RemoveHook(renderHook_);
  // A system created later may have taken over as current, and its pointer must survive this
  // destructor.
  if (current == this) current = nullptr;
  // The event system goes first because its raycast callback captures this object; the text cache
  // goes before the font library it was built on.
  events_.reset();
  texts_.reset();
  painter_.reset();
  fonts_.reset();
}

UiSystem* UiSystem::Current() { return current; }

void UiSystem::Layout() {
  // Copies, kept between frames so an idle frame allocates nothing: a canvas or group may be
  // disabled by what runs here (nothing does today, but be safe).
  canvases_.assign(Canvas::AllEnabled().begin(), Canvas::AllEnabled().end());
  for (Canvas* c : canvases_) {
    Node* n = c->GetNode();
    if (n && n->ActiveInHierarchy() && !c->IsDestroyRequested() && c->IsRootCanvas()) c->DriveRootTransform();
  }
  groups_.assign(LayoutGroup::AllEnabled().begin(), LayoutGroup::AllEnabled().end());
  for (LayoutGroup* g : groups_) {
    if (g->IsActiveAndEnabled() && !g->IsDestroyRequested()) g->Arrange();
  }
}

void UiSystem::ProcessInput() {
  // A scope object, so the flags are reset even if Process leaves by an exception.
  struct Sharing {
    UiSystem& ui;
    explicit Sharing(UiSystem& u) : ui(u) {
      ui.sharingHits_ = true;
      ui.hitListFresh_ = false;
    }
    ~Sharing() {
      ui.sharingHits_ = false;
      ui.hitListFresh_ = false;
    }
  } sharing(*this);
  events_->Process();
}

Node* UiSystem::Raycast(Vec2 design) {
  // With no handler between them, three raycasts build the list once; a handler that runs after
  // the second changes the epoch, and the third builds again.
  const bool share = sharingHits_ && !events_->InHandler();
  const uint64_t epoch = events_->HandlerEpoch();
  if (!share || !hitListFresh_ || epoch != hitListEpoch_) {
    Layout();
    tree_.Build();
    ++hitListBuilds_;
    // A list collected outside the input step, or inside a handler, is not marked as reusable.
    hitListFresh_ = share;
    hitListEpoch_ = epoch;
  }
  return tree_.Raycast(design);
}

bool UiSystem::Back() {
  // The rebuild below does not record a handler epoch, so the next raycast must collect its own
  // list.
  hitListFresh_ = false;
  Layout();
  tree_.Build();
  ++hitListBuilds_;
  const std::vector<UiDrawItem>& items = tree_.Items();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->hittable || !it->graphic->RaycastTarget() || it->graphic->IsDestroyed()) continue;
    const Affine& m = it->world;
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) continue;  // scaled to nothing
    Node* layer = RootCanvasNode(it->graphic->GetNode());
    if (!layer || !layer->ActiveInHierarchy()) return false;
    Button* cancel = CancelButton(layer);
    // The topmost layer decides alone: without a cancel button the search ends here, so back does
    // not reach a layer hidden behind it.
    if (!cancel) return false;
    bool ran = false;
    Guard("back", [&] { ran = cancel->Click(); });
    return ran;
  }
  return false;
}

void UiSystem::Draw() {
  hitListFresh_ = false;  // the list is rebuilt for drawing
  Layout();
  painter_->Prepare(windowPoints_);
  tree_.Build();
  const std::vector<UiDrawItem>& items = tree_.Items();
  // What the last graphic that covers the whole view opaquely hides is not drawn, nor cleared. A
  // view with no pixels shows nothing at all: no graphic is drawn, no label laid out.
  const bool noView = painter_->Scale() <= 0;
  // Starting at the item count skips the drawing loop, while Clear and EndFrame still run.
  size_t first = noView ? items.size() : 0;
  bool covered = false;
  // Searches from the top down. With five items and an opaque cover at index 3, only items 3 and 4
  // are drawn. A clipped item does not qualify, since its clip may cut away part of the cover.
  for (size_t i = items.size(); !noView && painter_->FastPaths() && i-- > 0;) {
    const UiDrawItem& item = items[i];
    Rect local;
    if (item.clip < 0 && item.graphic->DrawsOpaque(*painter_, item.alpha, local) &&
        painter_->CoversView(item.world, local)) {
      first = i;
      covered = true;
      break;
    }
  }
  painter_->Clear(covered);
  int clip = -1;
  painter_->SetClip(nullptr);
  for (size_t i = first; i < items.size(); ++i) {
    const UiDrawItem& item = items[i];
    // Neighbouring items often share a clip, so it is set only on a change: the indices -1, -1, 0,
    // 0, -1 cause two calls inside this loop.
    if (item.clip != clip) {
      clip = item.clip;
      painter_->SetClip(clip >= 0 ? &tree_.Clips()[clip] : nullptr);
    }
    UiDrawContext ctx{*painter_, *texts_, item.world, item.alpha};
    Guard("drawing", [&] { item.graphic->Draw(ctx); });
  }
  painter_->SetClip(nullptr);
  painter_->EndFrame();
  texts_->Trim();
  ++framesDrawn_;
}

}  // namespace Engine
