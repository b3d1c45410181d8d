#pragma once
// A faction button, placed in the game screen's template: its click fires E_FactionSelect with its
// faction (the only firer of that event), which the board answers by highlighting that faction's
// units on the wheel, or switching the highlight off when it is already shown. Not guarded.
#include "Game/State/Faction.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

class OneFaction : public Engine::Component {
 public:
  Faction faction = Faction::None;  // set in the template
  Engine::Ref<Engine::Button> OneButton;

  void Start() override;
  void OnDestroy() override;

 private:
  int listener_ = 0;
};
