#pragma once
// Text toasts: a one-line message over everything else on the screen that rises quickly into the
// upper part of the screen, fades out in place and is gone 1.2 s after it was shown. Toasts are not
// queued: toasts shown together overlap, each with its own animation.
//
// The host is a screen component with one static instance, on its own root object "ToastManager"
// kept across scene loads; the first toast makes the overlay canvas "ToastCanvas" (sorting order
// 1000, above the panels and the game screen). Main thread only.
#include <string>
#include <vector>

#include "Game/Effects/ToastG.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "engine/ui/Canvas.h"

class ToastManager : public Engine::Component {
 public:
  static constexpr const char* ToastPath = "Assets/Pellmont/Res/Prefabs/ToastG.prefab";
  static constexpr const char* CanvasName = "ToastCanvas";
  static constexpr int CanvasSortingOrder = 1000;
  // Where a toast rests: horizontally centred, at 80 % of the canvas height, unless a panel's title
  // (PanelTitle) lies on its way: then just above that title, or, where there is no room above it,
  // just below it (RestOffset).
  static constexpr Engine::Vec2 ToastAnchor{0.5f, 0.8f};
  // How far up (or down, negative) from the anchor a toast of height `toastHeight` rests so that its
  // whole way (from ToastG::startOffset below its rest to ToastG::floatDistance above it) keeps clear
  // of `titles`, on a canvas of `canvasHeight` design units.
  static float RestOffset(const std::vector<Engine::Rect>& titles, float toastHeight, float canvasHeight);

  // The host, made on first use (also after its object was destroyed).
  static ToastManager* Instance();
  // Plays the toast sound and shows `message`; the caller never waits and is never affected.
  static void ShowToast(std::string message);
  // Destroys every toast on screen at once.
  static void ClearAllToasts();

  // The first host becomes the instance and is kept across loads; a second one destroys its object.
  void Awake() override;

  bool isInitialized = false;
  Engine::Ref<Engine::Canvas> toastCanvas;
  // The toasts on screen, in the order they were shown.
  std::vector<Engine::Ref<ToastG>> activeToasts;

 private:
  static Engine::Ref<ToastManager> _instance;

  // Makes the toast canvas; logs and leaves isInitialized false when that fails.
  void Initialize();
  Engine::Task<void> InternalShowToast(std::string message);
  Engine::Task<void> CleanupToast(Engine::Ref<ToastG> toast, float delay);
};
