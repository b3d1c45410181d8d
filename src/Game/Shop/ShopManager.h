#pragma once
// The shop of the game screen: the offer views, drag to buy, sale.
#include "engine/core/Component.h"

class ShopManager : public Engine::Component {};
