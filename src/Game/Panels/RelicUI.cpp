/*
 * Shows one relic's name, description and picture. Init stores the id, which RunInit then reads to
 * look up the definition, and the close button goes through the panel stack.
 */
#include "Game/Panels/RelicUI.h"

#include "Game/Panels/PanelKit.h"
#include "Game/State/RelicMap.h"
#include "Main/Main.h"
#include "engine/core/Log.h"

std::string RelicUI::PicturePath(RelicId relicId) {
  // The number is the enum's value, so an id of 7 loads 7.png; renumbering RelicId would change
  // the pictures.
  return "Assets/Pellmont/Res/Sprite/RelicD/" + std::to_string(static_cast<int>(relicId)) + ".png";
}

Engine::Task<void> RelicUI::Init(RelicId id) {
  relicId = id;
  return RunInit();
}

Engine::Task<void> RelicUI::RunInit() {
  std::shared_ptr<RelicUI> self = Engine::SharedOf(this);
  // Bound before the first await, so the panel can be closed while its picture loads.
  PanelKit::BindClick<RelicUI>(self->Close.Get(), self.get(), [](RelicUI& p) { p.OnCloseClick(); });
  if (const OneRelic* relic = RelicMap::GetRelic(self->relicId)) {
    if (Engine::Text* text = self->Name.Get()) text->SetText(relic->name);
    if (Engine::Text* text = self->Detail.Get()) text->SetText(relic->description);
    Engine::Task<bool> picture = PanelKit::LoadSprite(self->Icon, PicturePath(self->relicId), self.get());
    co_await picture;
  } else {
    // An unknown id is logged, yet the panel still pops in and can be closed.
    Engine::Log::Error("找不到遗迹配置: " + std::to_string(static_cast<int>(self->relicId)));
  }
  Engine::Task<void> popping = PanelKit::PopIn(self->relicBase.Get());
  co_await popping;
}

void RelicUI::OnCloseClick() {
  if (Veltrane::Main* main = Veltrane::Main::Instance(); main && main->PanelStack) main->PanelStack->PopAll<RelicUI>();
}
