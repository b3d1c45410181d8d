#pragma once
// The enemy view; the target of fly texts to the enemy.
#include "engine/core/Component.h"

class OtherPlayer : public Engine::Component {};
