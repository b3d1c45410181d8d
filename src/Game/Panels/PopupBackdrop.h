#pragma once
// The dimmed backdrop of the unit popup, the character card and the relic detail: it dims the screen
// as every popup's backdrop does and takes the pointer, so no other popup, drag or turn end is
// started through it, except over the views the game lets act while such a popup is open: the spin
// button, the shop refresh button and the shop offers (a spin or a refresh closes a sale popup, a
// click on an offer opens that unit's information popup, none of them tests the popup flag). There
// the press reaches the view under it as if the backdrop were not there.
#include "engine/core/Math.h"
#include "engine/ui/Image.h"

class PopupBackdrop : public Engine::Image {
 public:
  bool HitTest(Engine::Vec2 localPoint) const override;
};
