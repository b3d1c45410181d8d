/*
 * Holds one replaceable lookup function and asks it afresh on each Get, so no canvas pointer is
 * kept here that could outlive its screen.
 */
#include "Game/Effects/GameScreenCanvas.h"

namespace {
GameScreenCanvas::Lookup& CurrentLookup() {
  static GameScreenCanvas::Lookup lookup;
  return lookup;
}
}  // namespace

Engine::Canvas* GameScreenCanvas::Get() {
  const Lookup& lookup = CurrentLookup();
  Engine::Canvas* canvas = lookup ? lookup() : nullptr;
  return Engine::IsNull(canvas) || canvas->IsDestroyRequested() ? nullptr : canvas;
}

void GameScreenCanvas::SetLookup(Lookup lookup) { CurrentLookup() = std::move(lookup); }
