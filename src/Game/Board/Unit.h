#pragma once
// The view of one unit (the component of "Assets/Pellmont/Res/Prefabs/Unit.prefab"): its picture,
// its star row and its attack label. On the board it stands on a slot view and can be dragged onto
// another place (move, exchange or merge) or clicked (the sale panel); the shop builds its own copy
// for a dragged offer and uses only the display operations.
//
// Drags: a view acts only for the drag it began itself, and only for the pointer that began it, so
// a second finger can neither move nor drop this view, nor make another view end this one's drag.
// The drop target is the slot view under the dragging pointer. A drag the Matrix guards refuse, or
// one of a view that stands on no valid place, never starts. A view destroyed during its drag puts
// the unit's record back on its place and ends the drag phase, so neither is ever lost.
//
// The picture: the attack lunge moves `avatar` to the game screen's canvas and back; ReturnAvatar()
// puts it back at its own place among the view's children, and a view destroyed while its picture
// is away destroys the picture too.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/task/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"

class UnitActor;
class UnitSlot;

class Unit : public Engine::Component,
             public Engine::IPointerDownHandler,
             public Engine::IPointerClickHandler,
             public Engine::IBeginDragHandler,
             public Engine::IEndDragHandler,
             public Engine::IDragHandler,
             public Engine::IPointerEnterHandler,
             public Engine::IPointerExitHandler {
 public:
  static constexpr const char* ResPath = "Assets/Pellmont/Res/Prefabs/Unit.prefab";
  static constexpr int NoPointer = -1000;

  // ---- bound by the template ----
  Engine::Ref<Engine::Image> avatar;
  Engine::Ref<Engine::Node> starParent;
  std::vector<Engine::Ref<Engine::Node>> star;  // the 3 stars
  Engine::Ref<Engine::Node> attackParent;
  Engine::Ref<Engine::Text> attack;
  // ---- set by the board ----
  Engine::Ref<Engine::Canvas> canvas;  // the drag layer
  Engine::Ref<Engine::CanvasGroup> canvasGroup;
  Engine::Ref<Engine::Node> originalParent;
  Engine::Vec3 originalPosition{};
  int slotIndex = -1;  // the place the view stands on; -1 until placed and during a board drag

  Engine::Image* GetAvatar() const { return avatar.Get(); }
  void SetCanvas(Engine::Canvas* c) { canvas = c; }
  void SetSlotIndex(int index) { slotIndex = index; }
  // True while this view is being dragged off its place.
  bool IsDragging() const { return dragPointer_ != NoPointer; }

  // ---- display ----
  void SetAvatar(std::shared_ptr<Engine::Sprite> sprite);
  void SetStar(int stars);
  // RefreshAttackView(true, unitActorTemp).
  void SetAttack(const std::shared_ptr<UnitActor>& unitActorTemp);
  // Shows the attack of `unitActorTemp` (the record on this view's place when null) and answers
  // true, except for a MysticRelics unit of attack 0, BlazingFlame and SavageFang, and always when
  // `isShow` is false: then the label is hidden and the answer is false.
  bool RefreshAttackView(bool isShow, const std::shared_ptr<UnitActor>& unitActorTemp);
  void SetStarAttack(bool isShow);

  // Puts the picture back under this view, at its own child place and pose.
  void ReturnAvatar();

  // ---- pointer and drag ----
  void OnPointerDown(Engine::PointerEventData& data) override;
  void OnPointerClick(Engine::PointerEventData& data) override;
  void OnBeginDrag(Engine::PointerEventData& data) override;
  void OnEndDrag(Engine::PointerEventData& data) override;
  void OnDrag(Engine::PointerEventData& data) override;
  void OnPointerEnter(Engine::PointerEventData&) override {}
  void OnPointerExit(Engine::PointerEventData&) override {}

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct AvatarHome {
    int siblingIndex = 0;
    Engine::Vec3 anchoredPosition{};
    Engine::Vec3 scale{1, 1, 1};
    float rotation = 0;
  };

  // The drop steps: t is a live slot view of the board.
  void HandleSlotDrop(UnitSlot* t);
  void MoveUnit(UnitSlot* t);
  void DoExchange(int destSlot);
  static bool CanExchange(const UnitActor& dragged, int destSlot);
  void ResetUnit();
  // Parents the view to a slot view at its centre, scale 1, taking pointer hits again.
  void PlaceOn(Engine::Node* slotNode);
  void SetTakesHits(bool on);

  AvatarHome avatarHome_;
  int dragPointer_ = NoPointer;
};
