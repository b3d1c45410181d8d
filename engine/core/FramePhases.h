#pragma once
// The frame phases others can hook into, and the small interface through which they register: the
// app runs the frame and implements it; systems that work in a phase (the UI at the input and the
// render step) are handed a registrar, not the app, so they need not know what runs the frame.
#include <functional>

namespace Engine {

// Input hooks run first in a frame, render hooks after the tweens (see App.h for the whole order).
enum class FramePhase { Input, Render };

class FramePhaseRegistrar {
 public:
  virtual ~FramePhaseRegistrar() = default;
  // Runs `fn` at `phase` of every frame from the next one on, in the order hooks were added; returns
  // an id for RemoveHook.
  virtual int AddHook(FramePhase phase, std::function<void()> fn) = 0;
  // Stops a hook; a hook removed while its phase runs does not run again, and the others of that
  // phase still run that frame.
  virtual void RemoveHook(int id) = 0;
};

}  // namespace Engine
