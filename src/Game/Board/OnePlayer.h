#pragma once
// The hero view; the parent of the player's icon toasts and the target of fly texts to the hero.
#include "engine/core/Component.h"

class OnePlayer : public Engine::Component {};
