#pragma once
// A button: OnClick() listeners run when a press and release on it make a click (the pointer was
// released over the button, the press did not turn into a drag) while the button is interactable.
// Its target graphic shows the pressed tint while held.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<>& OnClick() { return onClick_; }
  void OnPointerClick(PointerEventData& data) override;

 private:
  UiEvent<> onClick_;
};

}  // namespace Engine
