#pragma once
// Where fly texts and icon toasts draw: the canvas of the live game screen (GameUI.instance.canvas).
// The game screen installs the lookup when it starts; tests install their own canvas. Without a
// lookup, or when it answers null (no live game screen, or one without a canvas), Get() is null and
// the effects that need the canvas end at once.
#include <functional>

#include "engine/ui/Canvas.h"

class GameScreenCanvas {
 public:
  using Lookup = std::function<Engine::Canvas*()>;

  // The live game screen's canvas, or null; never a destroyed canvas.
  static Engine::Canvas* Get();
  // Replaces the lookup; an empty one means "no game screen".
  static void SetLookup(Lookup lookup);
};
