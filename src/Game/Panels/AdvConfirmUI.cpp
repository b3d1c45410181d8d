/*
 * Fills in the message and the button caption, waits for the pop-in, then wires the button to the
 * panel stack and the caller's action.
 */
#include "Game/Panels/AdvConfirmUI.h"

#include "Game/Panels/PanelKit.h"
#include "Main/Main.h"

Engine::Task<void> AdvConfirmUI::Init(std::string contentInfo, std::string firstName,
                                      std::function<void()> firstClick) {
  // Held in the coroutine frame, so the component outlives the await and its members can still be
  // read afterwards.
  std::shared_ptr<AdvConfirmUI> self = Engine::SharedOf(this);
  if (Engine::Text* text = self->Content.Get()) text->SetText(contentInfo);
  if (Engine::Text* text = self->isReward.Get()) text->SetText(firstName);
  Engine::Task<void> popping = PanelKit::PopIn(self->AdvBg.Get());
  co_await popping;
  PanelKit::BindClick<AdvConfirmUI>(self->firstBtn.Get(), self.get(), [firstClick](AdvConfirmUI&) {
    if (Veltrane::Main* main = Veltrane::Main::Instance(); main && main->PanelStack) {
      main->PanelStack->PopAll<AdvConfirmUI>();
    }
    if (firstClick) firstClick();
  });
}
