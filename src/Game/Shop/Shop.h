#pragma once
// One shop offer (a clone of "Assets/Pellmont/Res/Prefabs/Shop.prefab"): a unit drawn from the pool
// with its rank background, faction icon, picture, attack and price. The player buys it by dragging
// it onto a board place: onto an empty place it is bought and placed; onto a unit of the same kind
// it is bought and merged into it; onto a unit of another kind it is bought and takes that place
// while the occupant moves to the first free bench place. A click opens the unit popup in
// information mode.
//
// A card is shown (all content, takes pointer input), dragging (only the rank background, no
// pointer input, a unit view follows the pointer) or bought (as dragging, without a unit view, until
// the next refresh replaces the card). A cancelled drag returns the card to shown.
//
// The offer holds the pool copy it took when it was drawn: a cancelled drag returns nothing to the
// pool, so copies are conserved. An offer drawn without a copy (the Goldhog of an exhausted pool)
// is bought as a copy the pool never had: its sale gives nothing back. A card acts only for the
// drag it began itself, and only for the pointer that began it.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"

class OneUnit;
class Unit;
class UnitActor;

class Shop : public Engine::Component,
             public Engine::IBeginDragHandler,
             public Engine::IEndDragHandler,
             public Engine::IDragHandler,
             public Engine::IPointerClickHandler {
 public:
  static constexpr const char* ResPath = "Assets/Pellmont/Res/Prefabs/Shop.prefab";
  static constexpr int NoPointer = -1000;

  // ---- bound by the template ----
  Engine::Ref<Engine::Image> rankBg;
  Engine::Ref<Engine::Image> faction;
  Engine::Ref<Engine::Image> avatar;
  Engine::Ref<Engine::Text> attack;
  Engine::Ref<Engine::Text> coin;
  Engine::Ref<Engine::CanvasGroup> canvasGroup;
  // ---- set by the shop ----
  Engine::Ref<Engine::Canvas> canvas;  // the game screen's canvas: the dragged unit view hangs on it
  int posIndex = 0;                    // 1 to 3
  std::shared_ptr<const OneUnit> oneUnit;
  bool fromPool = true;                  // the offer took its copy from the pool
  std::shared_ptr<UnitActor> unitActor;  // the unit dragged out of this card, or null
  Engine::Ref<Engine::Node> unitGo;      // its view, or null

  // Fills the card (sprites loaded with the card as owner).
  Engine::Task<void> Init(Engine::Canvas* canvas, int posIndex, std::shared_ptr<const OneUnit> oneUnit,
                          bool fromPool = true);
  // Shows or hides everything but the rank background.
  void SetShop(bool isActive);

  // ---- pointer ----
  void OnBeginDrag(Engine::PointerEventData& data) override;
  void OnEndDrag(Engine::PointerEventData& data) override;
  void OnDrag(Engine::PointerEventData& data) override;
  void OnPointerClick(Engine::PointerEventData& data) override;

  // A board unit view for a dragged offer, under `parent`; null when the template does not load.
  Engine::Node* CreateUnit(const std::shared_ptr<UnitActor>& unitActor, Engine::Node* parent);
  // ---- the steps of a drop and of a cancel ----
  void HandleSlotDrop(int slotIndex);
  void SetUnitToSlot(int slotIndex);
  void ExchangeOrCombine(int destSlot);
  void TryExchange(int destSlot);
  void ResetDrag();
  void DestroyUnit();

  // This card's own drag is under way.
  bool IsDragging() const { return dragPointer_ != NoPointer; }
  // The card was bought and waits for the next refresh.
  bool IsBought() const { return bought_; }
  // Ends this card's drag as a cancel (the drag phase ends too). Nothing when it is not dragging.
  void CancelDrag();

  void Start() override;
  void OnDestroy() override;

  static std::string RankPath(int rank);

 private:
  Engine::Task<void> RunInit();
  static Engine::Task<void> OpenInfo(std::shared_ptr<const OneUnit> oneUnit);
  void SetTakesHits(bool on);
  // The dragged view's component, or null.
  Unit* DraggedView() const;
  // The drag has handed its unit to the board: the card is bought.
  void Bought();

  int dragPointer_ = NoPointer;
  bool bought_ = false;
};
