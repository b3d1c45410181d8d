/*
 * Wires the button once at start to fire the faction read at that moment, and unhooks it on
 * destruction.
 */
#include "Game/Board/OneFaction.h"

void OneFaction::Start() {
  Engine::Button* button = OneButton.Get();
  if (!button || listener_) return;
  const Faction f = faction;
  listener_ = button->OnClick().AddListener([f] { Base::Events::FactionSelect::Fire(f); });
}

void OneFaction::OnDestroy() {
  if (Engine::Button* button = OneButton.Get(); button && listener_) button->OnClick().RemoveListener(listener_);
  listener_ = 0;
}
