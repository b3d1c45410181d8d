#pragma once
// One relic card of the relic choice: the relic's large picture, name and description; a click on
// the card calls the callback given to Init with the card's relic.
#include <functional>
#include <memory>
#include <string>

#include "Game/State/RelicId.h"
#include "engine/core/Component.h"
#include "engine/task/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class RelicBase : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/RelicBase.prefab";
  // The large picture of a relic, {0} = its number (101 to 130).
  static inline const std::string IconPath = "Assets/Pellmont/Res/Sprite/RelicD/{0}.png";

  // ---- bound by the template ----
  Engine::Ref<Engine::Image> Icon;
  Engine::Ref<Engine::Text> Name;
  Engine::Ref<Engine::Text> Detail;
  Engine::Ref<Engine::Button> RelicBaseButton;

  RelicId relicId = RelicId::None;
  std::function<void(RelicId)> onSelectCallback;

  static std::string IconPathOf(RelicId relicId);

  // Binds the card's button.
  void Awake() override;
  // Shows the relic: name, description, then its picture, loaded with the card as owner. A relic
  // the catalogue lacks leaves the card blank (an error line).
  Engine::Task<void> Init(RelicId relicId, std::function<void(RelicId)> onSelectCallback);
  void OnClick();

 private:
  Engine::Task<void> LoadIcon(std::string path);
};
