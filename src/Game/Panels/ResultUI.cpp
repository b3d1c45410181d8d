#include "Game/Panels/ResultUI.h"

Engine::Task<void> ResultUI::Init(bool) { return Engine::CompletedTask(); }
