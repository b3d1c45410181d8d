#pragma once
// A button: OnClick() listeners run when a press and release on it make a click (the pointer was
// released over the button, the press did not turn into a drag) while the button is interactable.
// Its target graphic shows the pressed tint while held.
//
// A cancel button (`SetCancel`, the template field "cancel") closes or declines what its layer
// shows; the back key presses the cancel button of the topmost layer that takes the pointer
// (UiSystem::Back), through Click(), as a pointer's click would.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<>& OnClick() { return onClick_; }
  void OnPointerClick(PointerEventData& data) override;
  // What a click does: the listeners run when the button is interactable. True when they ran.
  bool Click();

  bool Cancel() const { return cancel_; }
  void SetCancel(bool on) { cancel_ = on; }

 private:
  UiEvent<> onClick_;
  bool cancel_ = false;
};

}  // namespace Engine
