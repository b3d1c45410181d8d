#pragma once
// The unit popup. Sale mode, opened by a click on a board unit (whose handler sets the popup flag
// and pushes the panel): the unit's current description, attack and counter and a sale button at a
// price of 1 coin (2 with the relic SilverNote), whatever the unit. Information mode, opened by a
// click on a shop offer (no flag): the offer's one-star description and no sale button, lower on
// the screen. In sale mode the panel clears the popup flag when it is destroyed; the close button is
// bound before anything else, so a panel that fails half-way can still be closed.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class Matrix;
class OneUnit;

class SaleUI : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/SaleUI.prefab";
  // The body's local y in information mode.
  static constexpr float InfoY = -340;

  // ---- bound by the template ----
  Engine::Ref<Engine::Text> factionName;
  Engine::Ref<Engine::Image> faction;
  Engine::Ref<Engine::Text> title;
  Engine::Ref<Engine::Button> close;
  Engine::Ref<Engine::Image> unitAvatar;
  Engine::Ref<Engine::Node> attack;
  Engine::Ref<Engine::Text> attackLabel;
  Engine::Ref<Engine::Node> extra;
  Engine::Ref<Engine::Text> extraLabel;
  Engine::Ref<Engine::Text> detail;
  Engine::Ref<Engine::Node> saleBg;
  Engine::Ref<Engine::Button> sale;
  Engine::Ref<Engine::Text> salePriceLabel;
  // ---- state ----
  int slotIndex = -1;
  int salePrice = 0;
  bool isSale = false;

  // Sale mode: the unit on board place `slotIndex`.
  Engine::Task<void> Init(int slotIndex);
  // Information mode: a shop offer.
  Engine::Task<void> Init(std::shared_ptr<const OneUnit> oneUnit);
  // The common header: faction, picture, name.
  Engine::Task<void> OnInit(std::shared_ptr<const OneUnit> oneUnit);
  static std::string GetFactionName(const OneUnit& oneUnit);
  void OnSaleClick();
  void OnCloseClick();
  void OnDestroy() override;

 private:
  Engine::Task<void> RunSale();
  Engine::Task<void> RunInfo(std::shared_ptr<const OneUnit> oneUnit);
  void BindClose();
  // Shows the row with `value` in plain digits, or hides it for 0.
  static void SetRow(Engine::Node* row, Engine::Text* label, int64_t value);

  std::weak_ptr<Matrix> matrix_;
  bool sold_ = false;
};
