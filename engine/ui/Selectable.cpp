/*
 * Derives a widget's state from its switch, the canvas groups and the counts of pressing and
 * hovering pointers, and tints the target graphic to match. The pointer handlers change the counts
 * and call ApplyTint, which works the state out afresh and writes to the graphic only when the
 * state differs from the one last shown.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

void Selectable::SetInteractable(bool on) {
  interactable_ = on;
  ApplyTint();
}

bool Selectable::IsInteractable() const {
  Node* n = GetNode();
  return interactable_ && n && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(n);
}

Graphic* Selectable::TargetGraphic() const {
  if (Graphic* g = target_.Get()) return g;
  Node* n = GetNode();
  return n ? n->GetComponentOf<Graphic>() : nullptr;
}

Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  // A single held pointer that slides off shows Normal, and Pressed again when it returns, since
  // its press is still counted.
  if (pressCount_ > 0 && hoverCount_ > 0) return State::Pressed;
  if (hoverCount_ > 0) return State::Highlighted;
  return State::Normal;
}

void Selectable::ApplyTint() {
  State s = CurrentState();
  // While tinted_ is false the state is written even if it equals shown_, which starts as Normal
  // before anything was applied.
  if (tinted_ && s == shown_) return;
  shown_ = s;
  tinted_ = true;
  Graphic* g = TargetGraphic();
  if (!g) return;
  switch (s) {
    case State::Normal:
      g->SetTint(colors_.normal);
      break;
    case State::Highlighted:
      g->SetTint(colors_.highlighted);
      break;
    case State::Pressed:
      g->SetTint(colors_.pressed);
      break;
    case State::Disabled:
      g->SetTint(colors_.disabled);
      break;
  }
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  ++pressCount_;
  ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // An up may arrive without a counted down, as when the press came while not interactable or
  // OnDisable has cleared the counts since.
  if (pressCount_ > 0) --pressCount_;
  ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  ++hoverCount_;
  ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  if (hoverCount_ > 0) --hoverCount_;
  ApplyTint();
}

void Selectable::OnEnable() {
  tinted_ = false;
  ApplyTint();
}

void Selectable::OnDisable() {
  pressCount_ = 0;
  hoverCount_ = 0;
  if (Graphic* g = TargetGraphic()) g->SetTint(Color::White());
  tinted_ = false;
}

// Canvas groups above may change at any time; the tint follows them once a frame.
void Selectable::Update() { ApplyTint(); }

}  // namespace Engine
