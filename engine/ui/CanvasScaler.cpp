/*
 * Reports the screen's pixels per unit; the reference resolution plays no part.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/render/Screen.h"

namespace Engine {

float CanvasScaler::ScaleFactor() const { return Screen::PixelsPerUnit(); }

}  // namespace Engine
