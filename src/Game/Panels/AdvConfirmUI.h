#pragma once
// The outcome of a rewarded video: a message and one button. The button is bound only once the
// pop-in has finished; a click closes the panel and then runs the action the caller chose.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class AdvConfirmUI : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/AdvConfirmUI.prefab";

  // ---- bound by the template ----
  Engine::Ref<Engine::Node> AdvBg;
  Engine::Ref<Engine::Text> Content;
  // The caption of the one button.
  Engine::Ref<Engine::Text> isReward;
  Engine::Ref<Engine::Button> firstBtn;

  Engine::Task<void> Init(std::string contentInfo, std::string firstName, std::function<void()> firstClick);
};
