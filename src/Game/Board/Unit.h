#pragma once
// The view of one unit on a board place or of a dragged shop offer.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

class Unit : public Engine::Component {
 public:
  Engine::Ref<Engine::Image> avatar;  // the unit's picture; the attack lunge moves it
  int slotIndex = -1;                 // the place it stands on, -1 until placed and while dragged
};
