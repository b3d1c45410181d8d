/*
 * Pointer clicks and direct Click() calls take one path, gated by IsInteractable().
 */
#include "engine/ui/Button.h"

namespace Engine {

void Button::OnPointerClick(PointerEventData&) { Click(); }

bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick_.Invoke();
  return true;
}

}  // namespace Engine
