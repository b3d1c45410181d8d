/*
 * Shows one unit's picture, stars and attack, and turns pointer events on it into board changes. A
 * drag lifts the record out of CircleData and parks it in GameUI's IsDragingUnitActor and
 * IsDragingUnitActorSlot. OnEndDrag then finds the slot under the pointer and moves, exchanges,
 * merges or sends the view home. MoveUnit and ResetUnit are the drop steps that write the record
 * back and clear the parked pair, so they need that pair still set when they start.
 */
#include "Game/Board/Unit.h"

#include <exception>

#include "Game/Board/GameUI.h"
#include "Game/Board/OpenPopup.h"
#include "Game/Board/UnitManager.h"
#include "Game/Board/UnitSlot.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Panels/SaleUI.h"
#include "Game/State/GameLogic.h"
#include "Utils/GameFormat.h"
#include "engine/core/Log.h"

namespace {

PlayerDB* Player() {
  GameLogic* logic = GameLogic::Instance();
  return logic ? logic->playerDB.get() : nullptr;
}

// Null stands for an empty place as well as for an index off the board, so a view with slotIndex
// -1 simply has no record.
std::shared_ptr<UnitActor> RecordAt(int place) {
  PlayerDB* player = Player();
  if (!player || place < 0 || place >= static_cast<int>(player->CircleData.size())) return nullptr;
  return player->CircleData[static_cast<size_t>(place)];
}

}  // namespace

// ReturnAvatar restores what is read here, so it has to be read while the picture still stands in
// its own place under the view.
void Unit::Awake() {
  if (Engine::Node* picture = avatar ? avatar->GetNode() : nullptr) {
    avatarHome_.siblingIndex = picture->SiblingIndex();
    avatarHome_.anchoredPosition = picture->AnchoredPosition();
    avatarHome_.scale = picture->LocalScale();
    avatarHome_.rotation = picture->LocalRotation();
  }
}

void Unit::Start() {
  if (!canvasGroup) canvasGroup = GetComponent<Engine::CanvasGroup>();
}

// ---- display ----

void Unit::SetAvatar(std::shared_ptr<Engine::Sprite> sprite) {
  if (!avatar) return;
  avatar->SetSprite(std::move(sprite));
  avatar->SetEnabled(true);
}

// Stars fill from the first: 2 switches on entries 0 and 1 and switches off entry 2, and 0
// switches all of them off.
void Unit::SetStar(int stars) {
  for (size_t i = 0; i < star.size(); ++i) {
    if (Engine::Node* s = star[i].Get()) s->SetActive(static_cast<int>(i) < stars);
  }
}

void Unit::SetAttack(const std::shared_ptr<UnitActor>& unitActorTemp) { RefreshAttackView(true, unitActorTemp); }

bool Unit::RefreshAttackView(bool isShow, const std::shared_ptr<UnitActor>& unitActorTemp) {
  bool shown = false;
  if (isShow) {
    // A record passed in wins over the board's. Without one the label depends on slotIndex, so
    // that must be set before the call.
    std::shared_ptr<UnitActor> record = unitActorTemp ? unitActorTemp : RecordAt(slotIndex);
    if (record && record->oneUnit) {
      const OneUnit& kind = *record->oneUnit;
      // Attack 0 hides the label only for MysticRelics; a unit of another faction with attack 0
      // keeps its label. The two named units stay unlabelled whatever their attack is.
      const bool silent = (kind.faction == Faction::MysticRelics && record->TotalAttack() == 0) ||
                          kind.unitId == UnitId::BlazingFlame || kind.unitId == UnitId::SavageFang;
      if (!silent) {
        if (attack) attack->SetText(GameFormat::FormatNumber(record->TotalAttack()));
        shown = true;
      }
    }
  }
  if (Engine::Node* label = attackParent.Get()) label->SetActive(shown);
  return shown;
}

void Unit::SetStarAttack(bool isShow) {
  if (Engine::Node* row = starParent.Get()) row->SetActive(isShow);
  RefreshAttackView(isShow, nullptr);
}

void Unit::ReturnAvatar() {
  Engine::Node* node = GetNode();
  Engine::Node* picture = avatar ? avatar->GetNode() : nullptr;
  if (!node || !picture) return;
  // The parent comes first, because the sibling index and the anchored position set below are
  // relative to it.
  if (picture->Parent() != node) picture->SetParent(node, false);
  picture->SetSiblingIndex(avatarHome_.siblingIndex);
  picture->SetAnchoredPosition(avatarHome_.anchoredPosition);
  picture->SetLocalScale(avatarHome_.scale);
  picture->SetLocalRotation(avatarHome_.rotation);
}

void Unit::OnDestroy() {
  // A picture that is away on a lunge goes with its view.
  Engine::Node* node = GetNode();
  // A picture still under the view is destroyed along with it, so only one parented elsewhere
  // needs its own Destroy.
  if (Engine::Node* picture = avatar ? avatar->GetNode() : nullptr; picture && node && !picture->IsChildOf(node)) {
    picture->Destroy();
  }
  if (!IsDragging()) return;
  // Destroyed in the middle of its own drag: the record goes back to its place, the phase ends.
  dragPointer_ = NoPointer;
  GameUI* ui = GameUI::instance.Get();
  // The parked slot is -1 once a drop step has finished, so a record is put back only while it is
  // still in the air.
  if (ui && ui->IsDragingUnitActor && ui->IsDragingUnitActorSlot >= 0) {
    GameLogic::Instance()->SetUnitActor(ui->IsDragingUnitActorSlot, ui->IsDragingUnitActor, true);
    ui->IsDragingUnitActor = nullptr;
    ui->IsDragingUnitActorSlot = -1;
  }
  if (ui) ui->matrix->EndDrag();
}

// A dragged view lies under the pointer, so it must let raycasts through to the slot beneath. The
// group is looked up here too, since a call may come before Start.
void Unit::SetTakesHits(bool on) {
  if (!canvasGroup) canvasGroup = GetComponent<Engine::CanvasGroup>();
  if (Engine::CanvasGroup* group = canvasGroup.Get()) group->SetBlocksRaycasts(on);
}

void Unit::PlaceOn(Engine::Node* slotNode) {
  Engine::Node* node = GetNode();
  if (!node || !slotNode) return;
  node->SetParent(slotNode, false);
  node->SetAnchoredPosition({0, 0, 0});
  node->SetLocalScale({1, 1, 1});
  SetTakesHits(true);
}

// ---- pointer ----

void Unit::OnPointerDown(Engine::PointerEventData&) { Engine::Log::Info("Unit.OnPointerDown"); }

void Unit::OnPointerClick(Engine::PointerEventData&) {
  GameUI* ui = GameUI::instance.Get();
  if (!ui || !ui->matrix->CanPopup() || IsDragging()) return;
  if (slotIndex < 0 || slotIndex >= UnitSlot::Places || !RecordAt(slotIndex)) return;
  OpenPopup<SaleUI>(ui->matrix, slotIndex).Forget();
}

// ---- the board drag ----

void Unit::OnBeginDrag(Engine::PointerEventData& data) {
  GameUI* ui = GameUI::instance.Get();
  if (IsDragging() || !ui || !ui->matrix->CanDrag()) return;
  UnitManager* board = ui->GetUnitManager();
  UnitSlot* from = board ? board->GetUnitSlot(slotIndex) : nullptr;
  std::shared_ptr<UnitActor> record = RecordAt(slotIndex);
  Engine::Node* node = GetNode();
  // Only a view that stands on its own place of the live board, over its record, can be lifted.
  if (!from || from->GetUnit() != this || !record || !node) return;
  ui->matrix->BeginDrag();
  dragPointer_ = data.pointerId;
  Engine::Log::Info("Unit.OnBeginDrag");
  originalParent = node->Parent();
  originalPosition = node->Position();
  ui->IsDragingUnitActor = record;
  // The record's own index is saved before it is wiped: for a unit on place 7 the parked slot
  // becomes 7 and posIndex -1. ResetUnit and DoExchange need that 7.
  ui->IsDragingUnitActorSlot = record->posIndex;
  record->posIndex = -1;
  GameLogic::Instance()->SetUnitActorNull(slotIndex);
  from->SetUnit(nullptr);
  slotIndex = -1;
  // Keeps the world position, so the view does not jump when it changes parent.
  if (Engine::Canvas* layer = canvas.Get() ? canvas.Get() : ui->GetCanvas()) node->SetParent(layer->GetNode(), true);
  SetTakesHits(false);
  SetStarAttack(false);
}

void Unit::OnDrag(Engine::PointerEventData& data) {
  if (data.pointerId != dragPointer_) return;
  GameUI* ui = GameUI::instance.Get();
  if (!ui || !ui->matrix->IsDraging()) return;
  if (Engine::Node* node = GetNode()) node->SetPosition({data.position.x, data.position.y, 0});
}

void Unit::OnEndDrag(Engine::PointerEventData& data) {
  if (data.pointerId != dragPointer_) return;
  // Cleared before the drop runs, because a merge can destroy this view. OnDestroy would otherwise
  // take it for a drag cut short and put the merged record back on the board.
  dragPointer_ = NoPointer;
  GameUI* ui = GameUI::instance.Get();
  if (!ui) return;
  ui->matrix->EndDrag();
  Engine::Log::Info("Unit.OnEndDrag");
  UnitManager* board = ui->GetUnitManager();
  UnitSlot* t = UnitSlot::DropTargetOf(data.pointerId);
  // Only a slot view of this board, at a place 0-19, is a drop target.
  if (!t || !board || t->slot < 0 || t->slot >= UnitSlot::Places || board->GetUnitSlot(t->slot) != t) {
    ResetUnit();
  } else if (t->IsWheel() && t->GetLock()) {
    ResetUnit();
  } else {
    HandleSlotDrop(t);
  }
}

void Unit::HandleSlotDrop(UnitSlot* t) {
  // OnBeginDrag has emptied the starting place, so a unit lifted from 5 and dropped on 5 finds no
  // record there and takes the plain move.
  if (!RecordAt(t->slot)) {
    MoveUnit(t);
  } else {
    DoExchange(t->slot);
  }
}

void Unit::MoveUnit(UnitSlot* t) {
  GameUI* ui = GameUI::instance.Get();
  GameLogic::Instance()->SetUnitActor(t->slot, ui->IsDragingUnitActor, true);
  PlaceOn(t->GetNode());
  slotIndex = t->slot;
  t->SetUnit(this);
  UnitSlot::HighLightSlot = nullptr;
  ui->IsDragingUnitActor = nullptr;
  ui->IsDragingUnitActorSlot = -1;
  // Comes after the record is on the board and slotIndex is set, since the attack label is read
  // through both.
  SetStarAttack(true);
  AudioManager::Instance()->PlayUnitPlaceSound().Forget();
}

// True means swap, false means try a merge. Two units of the same kind with 1 and 2 stars merge;
// with 3 and 1 stars, or of different kinds, they swap.
bool Unit::CanExchange(const UnitActor& dragged, int destSlot) {
  std::shared_ptr<UnitActor> occupant = RecordAt(destSlot);
  if (!occupant) return true;
  return occupant->oneUnit->unitId != dragged.oneUnit->unitId || occupant->star >= 3 || dragged.star >= 3;
}

void Unit::DoExchange(int destSlot) {
  GameUI* ui = GameUI::instance.Get();
  std::shared_ptr<UnitActor> dragged = ui->IsDragingUnitActor;
  UnitManager* board = ui->GetUnitManager();
  if (CanExchange(*dragged, destSlot)) {
    // The occupant leaves first, for the place the dragged unit came from. For a drag from 2 to 9,
    // the unit on 9 goes to 2 and then the dragged one takes 9; the other order would write over
    // the occupant's record.
    ui->MoveUnit(destSlot, ui->IsDragingUnitActorSlot, false);
    MoveUnit(board->GetUnitSlot(destSlot));
  } else if (!ui->CombineUnit(this, dragged, destSlot)) {
    ResetUnit();
  }
}

void Unit::ResetUnit() {
  GameUI* ui = GameUI::instance.Get();
  const int from = ui->IsDragingUnitActorSlot;
  UnitManager* board = ui->GetUnitManager();
  GameLogic::Instance()->SetUnitActor(from, ui->IsDragingUnitActor, true);
  Engine::Node* home = originalParent.Get();
  // The parent remembered at the lift may be gone by now; the board's current slot view for the
  // same place then serves as home.
  if (!home && board && board->GetUnitSlot(from)) home = board->GetUnitSlot(from)->GetNode();
  if (UnitSlot* slotView = home ? home->GetComponent<UnitSlot>() : nullptr) slotView->SetUnit(this);
  slotIndex = from;
  ui->IsDragingUnitActor = nullptr;
  ui->IsDragingUnitActorSlot = -1;
  if (Engine::Node* node = GetNode(); node && home) {
    node->SetParent(home, true);
    // Restores the exact position taken at the lift, where PlaceOn would centre the view.
    node->SetPosition(originalPosition);
  }
  SetTakesHits(true);
  SetStarAttack(true);
}
