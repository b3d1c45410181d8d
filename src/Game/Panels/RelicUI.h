#pragma once
// The relic detail popup, opened by a click on an owned relic's icon in the top bar: the relic's
// large picture, name and description. It closes only through its own button.
#include <string>

#include "Game/State/RelicId.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class RelicUI : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/RelicUI.prefab";

  // ---- bound by the template ----
  Engine::Ref<Engine::Node> relicBase;
  Engine::Ref<Engine::Image> Icon;
  Engine::Ref<Engine::Text> Name;
  Engine::Ref<Engine::Text> Detail;
  Engine::Ref<Engine::Button> Close;
  RelicId relicId = RelicId::None;

  // The close button first, then the relic's texts and picture, then the pop-in (awaited). An
  // unknown relic shows no texts (logged).
  Engine::Task<void> Init(RelicId relicId);
  void OnCloseClick();

  static std::string PicturePath(RelicId relicId);

 private:
  Engine::Task<void> RunInit();
};
