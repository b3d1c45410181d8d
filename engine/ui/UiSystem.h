#pragma once
// The UI's part of the frame loop, for one render device: at the input step it hands queued pointer
// input to the event system; at the render step it lays out (root canvases cover the design space,
// layout groups arrange their children) and draws every canvas in one pass, in canvas order, then
// presents. Owns the font library, the text cache, the painter and the event system.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/FramePhases.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TextCache.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTree.h"

namespace Engine {

class Canvas;
class LayoutGroup;

class UiSystem {
 public:
  // Installs its Input and Render hooks through `phases` (the app); both must outlive this object,
  // which removes its hooks when it goes.
  UiSystem(FramePhaseRegistrar& phases, RenderDevice& device);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem* Current();

  EventSystem& Events() { return *events_; }
  TextCache& Texts() { return *texts_; }
  FontLibrary& Fonts() { return *fonts_; }
  Painter& GetPainter() { return *painter_; }
  RenderDevice& Device() { return device_; }
  const UiTree& Tree() const { return tree_; }

  // Root canvases over the design space, layout groups arranged.
  void Layout();
  // Lays out and draws one frame, then presents it.
  void Draw();
  // Whether the render step draws (it always lays out). On by default for a window; off for a
  // headless device, whose frames are drawn only when something reads them (a capture, a pending
  // screenshot), so a bot or a test that reads no pixel does not pay for software drawing.
  bool DrawEachFrame() const { return drawEachFrame_; }
  void SetDrawEachFrame(bool on) { drawEachFrame_ = on; }
  uint64_t FramesDrawn() const { return framesDrawn_; }
  // A window's size in screen points, for pointer mapping on high-DPI screens.
  void SetWindowPoints(PixelSize points) { windowPoints_ = points; }
  // The topmost node a pointer at `design` would hit. Lays out and collects the hit list first, except
  // at the input step: there the pointer events of one frame share one list, collected at the first
  // raycast that needs it and again after any pointer handler has run (handlers may change the
  // scene). Raycasts from anywhere else (tests, bots, a handler itself) always collect it afresh.
  Node* Raycast(Vec2 design);
  // The back key (Esc, Android's back): the topmost layer that takes the pointer (the root canvas of
  // the topmost graphic a pointer could hit anywhere) has its first active cancel button pressed, as
  // a click would press it. Nothing happens when that layer has none, or nothing takes the pointer.
  // True when a button's listeners ran.
  bool Back();
  // How many times raycasts have laid out and collected the hit list.
  uint64_t HitListBuilds() const { return hitListBuilds_; }

 private:
  // The input step: queued pointer input through the event system.
  void ProcessInput();

  FramePhaseRegistrar& phases_;
  RenderDevice& device_;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<TextCache> texts_;
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<EventSystem> events_;
  UiTree tree_;
  std::vector<Canvas*> canvases_;  // Layout's copies of the enabled lists
  std::vector<LayoutGroup*> groups_;
  int inputHook_ = 0;
  int renderHook_ = 0;
  bool drawEachFrame_;
  uint64_t framesDrawn_ = 0;
  // The hit list's reuse within the input step: whether the input step runs, whether tree_ holds
  // the list of this step, and the handler epoch it was collected at.
  bool sharingHits_ = false;
  bool hitListFresh_ = false;
  uint64_t hitListEpoch_ = 0;
  uint64_t hitListBuilds_ = 0;
  PixelSize windowPoints_{};
};

}  // namespace Engine
