#pragma once
// The view of one board place (0-15 wheel, 16-19 bench). Its transform is where the fly texts and
// icon toasts about its unit start.
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

class Unit;

class UnitSlot : public Engine::Component {
 public:
  int slot = 0;  // the place index, set in the template
  // The drop target of board and shop drags: the slot view under the pointer, or null.
  static inline Engine::Ref<UnitSlot> HighLightSlot;
  bool isLock = false;
  Engine::Ref<Engine::Node> lockGo;
  Engine::Ref<Unit> unit;

  int Slot() const { return slot; }
};
