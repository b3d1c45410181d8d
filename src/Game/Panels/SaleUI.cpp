#include "Game/Panels/SaleUI.h"

Engine::Task<void> SaleUI::Init(int) { return Engine::CompletedTask(); }
