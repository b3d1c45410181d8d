#pragma once
// The unit panel in sale mode, opened by a click on a board unit; it clears Matrix::isPopup when it
// is destroyed.
#include <string>

#include "engine/core/Component.h"
#include "engine/task/Task.h"

class SaleUI : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/SaleUI.prefab";

  // Shows the unit of a board place (0-19) with its sale price.
  Engine::Task<void> Init(int slotIndex);
};
