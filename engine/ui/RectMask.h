#pragma once
// Clips the drawing of everything below its node to the node's rectangle (its axis-aligned bounds on
// screen), and lets pointers hit only what lies inside it. A scroll view's viewport carries one.
#include "engine/core/Component.h"

namespace Engine {

class RectMask : public Component {};

}  // namespace Engine
