#pragma once
// Marks a canvas whose graphics take pointer hits. A canvas without one (and without one on a canvas
// above it) is only drawn: pointers pass through it to whatever lies below.
#include "engine/core/Component.h"

namespace Engine {

class GraphicRaycaster : public Component {};

}  // namespace Engine
