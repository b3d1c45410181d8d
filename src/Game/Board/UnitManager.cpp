/*
 * Builds what stands on the board's slot views and keeps it in step with the records in
 * CircleData. Init makes the wheel's highlights, then its locks, units and boxes, and only then
 * listens for events; InitBench fills the bench separately. Making a view or marker waits on the
 * loader, so the coroutines hold a shared reference to the manager, keep slots as Ref and check
 * both again after the wait. Indexes run through the wheel first and then the bench, and the
 * marker lists use the same wheel indexes.
 */
#include "Game/Board/UnitManager.h"

#include <algorithm>

#include "Asset/Loader.h"
#include "Game/Battle/BattleManager.h"
#include "Game/Board/GameUI.h"
#include "Game/Board/Unit.h"
#include "Game/Effects/AudioManager.h"
#include "Game/State/GameLogic.h"
#include "Game/State/PathMgr.h"
#include "Game/State/RelicManager.h"
#include "Game/State/UnitMap.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace {

using Veltrane::Asset::Loader;
using Veltrane::Asset::Singleton;

bool IsPlace(int index) { return index >= 0 && index < UnitManager::Places; }

// A clone placed on a slot view: at its centre, scale 1.
void PlaceOnSlot(Engine::Node* clone, Engine::Node* slotNode) {
  // Parent first: the anchored position and scale that follow are relative to the slot.
  clone->SetParent(slotNode, false);
  clone->SetAnchoredPosition({0, 0, 0});
  clone->SetLocalScale({1, 1, 1});
}

}  // namespace

// Uses the logic given to Init, or the global instance before that. Null means there is no player
// yet, which RecordAt turns into "no record".
std::vector<std::shared_ptr<UnitActor>>* UnitManager::Board() const {
  GameLogic* logic = gameLogic ? gameLogic : GameLogic::Instance();
  PlayerDB* player = logic ? logic->playerDB.get() : nullptr;
  return player ? &player->CircleData : nullptr;
}

// The list's real size is checked as well as the index range, so a CircleData shorter than the
// board reads as empty at its end.
std::shared_ptr<UnitActor> UnitManager::RecordAt(int place) const {
  auto* board = Board();
  if (!board || !IsPlace(place) || static_cast<size_t>(place) >= board->size()) return nullptr;
  return (*board)[static_cast<size_t>(place)];
}

// ---- building ----

Engine::Task<void> UnitManager::Init(GameLogic* logic, Engine::Canvas* layer) {
  // Both are stored before the task is made, because the building steps reach the records and the
  // drag layer through them.
  gameLogic = logic;
  canvas = layer;
  return RunInit();
}

Engine::Task<void> UnitManager::RunInit() {
  std::shared_ptr<UnitManager> self = Engine::SharedOf(this);
  Engine::Task<void> highlights = self->InitHighLightList();
  co_await highlights;
  Engine::Task<void> boxes = self->InitBoxList();
  co_await boxes;
  // A manager destroyed during the loading has already had its OnDestroy, so a listener added now
  // would not be removed. The flag also keeps a second Init from subscribing twice.
  if (self->IsDestroyed() || self->listening_) co_return;
  self->listening_ = true;
  Base::Events::FactionSelect::AddListener(self.get(), &UnitManager::OnFactionSelect);
  Base::Events::CircleDataChange::AddListener(self.get(), &UnitManager::OnCircleDataChange);
}

Engine::Task<void> UnitManager::InitHighLightList() {
  std::shared_ptr<UnitManager> self = Engine::SharedOf(this);
  self->highLightList.clear();
  for (int i = 0; i < WheelSlots; ++i) {
    Engine::Task<Engine::Ref<Engine::Node>> making =
        self->CreateHighLight(self->unitNodes[static_cast<size_t>(i)].Get());
    Engine::Ref<Engine::Node> highlight = co_await making;
    // An empty Ref is added too when no marker could be made; skipping it would shift every later
    // highlight to the wrong place.
    self->highLightList.emplace_back(highlight);
  }
}

Engine::Task<void> UnitManager::InitBoxList() {
  std::shared_ptr<UnitManager> self = Engine::SharedOf(this);
  self->boxList.clear();
  for (int i = 0; i < WheelSlots; ++i) {
    UnitSlot* slotView = self->unitNodes[static_cast<size_t>(i)].Get();
    // A locked place gets its lock marker and no unit view, even if a record lies there.
    if (slotView && slotView->GetLock()) {
      Engine::Task<void> locking = self->CreateLock(slotView);
      co_await locking;
    } else if (std::shared_ptr<UnitActor> record = self->RecordAt(i)) {
      Engine::Task<void> making = self->CreateUnit(record, slotView);
      co_await making;
    }
    Engine::Task<Engine::Ref<Engine::Node>> boxing = self->CreateBox(self->unitNodes[static_cast<size_t>(i)].Get());
    Engine::Ref<Engine::Node> box = co_await boxing;
    // Added even when empty, as with the highlights, so that entry i stays the box of wheel place
    // i.
    self->boxList.emplace_back(box);
  }
}

Engine::Task<void> UnitManager::InitBench() {
  std::shared_ptr<UnitManager> self = Engine::SharedOf(this);
  for (int i = WheelSlots; i < Places; ++i) {
    if (std::shared_ptr<UnitActor> record = self->RecordAt(i)) {
      // Bench lists start at 0 while places go on from the wheel, so place WheelSlots is
      // benchNodes[0].
      Engine::Task<void> making = self->CreateUnit(record, self->benchNodes[static_cast<size_t>(i - WheelSlots)].Get());
      co_await making;
    }
  }
}

Engine::Task<void> UnitManager::CreateUnit(std::shared_ptr<UnitActor> unitActor, UnitSlot* parent,
                                           std::shared_ptr<Engine::Node> clone) {
  // The raw slot pointer becomes a Ref before any waiting starts, so the coroutine can tell when
  // the slot has been destroyed meanwhile. A bare pointer would dangle.
  return RunCreateUnit(std::move(unitActor), Engine::Ref<UnitSlot>(parent), std::move(clone));
}

Engine::Task<void> UnitManager::RunCreateUnit(std::shared_ptr<UnitActor> unitActor, Engine::Ref<UnitSlot> parent,
                                              std::shared_ptr<Engine::Node> clone) {
  std::shared_ptr<UnitManager> self = Engine::SharedOf(this);
  // A clone handed in belongs to this call, so it is destroyed when there is no unit to show on
  // it.
  if (!unitActor || !unitActor->oneUnit) {
    if (clone) clone->Destroy();
    co_return;
  }
  if (!clone) {
    Engine::Task<std::shared_ptr<Engine::Node>> cloning = Singleton<Loader>::Instance()->Clone_Async(Unit::ResPath);
    clone = co_await cloning;
  }
  if (!clone) co_return;
  UnitSlot* slotView = parent.Get();
  Unit* view = clone->GetComponent<Unit>();
  if (self->IsDestroyed() || !slotView || !view) {
    // The board or the place went while the view was made.
    clone->Destroy();
    co_return;
  }
  PlaceOnSlot(clone.get(), slotView->GetNode());
  // The slot gets its view before the picture is loaded, so the board can already find, move or
  // destroy the unit during that wait.
  slotView->SetUnit(view);
  // The place comes from the record, not from the slot view, so the caller must pass the slot that
  // matches posIndex.
  view->SetSlotIndex(unitActor->posIndex);
  view->SetCanvas(self->canvas.Get());
  const std::string path = PathMgr::GetUnitAvatarPath(*unitActor);
  Engine::Task<std::shared_ptr<Engine::Sprite>> loading =
      Singleton<Loader>::Instance()->LoadAsset_Async<Engine::Sprite>(path, clone.get());
  std::shared_ptr<Engine::Sprite> sprite = co_await loading;
  // The unit may have been destroyed while its picture loaded, for example by DestroyUnit.
  if (view->IsDestroyed()) co_return;
  // A unit without its picture still shows its own stars and attack, not the template's.
  if (sprite) {
    view->SetAvatar(sprite);
  } else {
    Engine::Log::Error("Failed to load sprite: " + path);
  }
  view->SetStar(unitActor->star);
  // Null makes the view read the record on its current place. If it is being dragged at this
  // moment, slotIndex is -1 and the label stays hidden until the drop shows it.
  view->SetAttack(nullptr);
}

Engine::Task<Engine::Ref<Engine::Node>> UnitManager::CreateHighLight(UnitSlot* unitSlot) {
  return RunCreateMarker(HighLightPath, Engine::Ref<UnitSlot>(unitSlot), false);
}

Engine::Task<Engine::Ref<Engine::Node>> UnitManager::CreateBox(UnitSlot* unitSlot) {
  return RunCreateMarker(BoxPath, Engine::Ref<UnitSlot>(unitSlot), false);
}

Engine::Task<void> UnitManager::CreateLock(UnitSlot* unitSlot) {
  Engine::Task<Engine::Ref<Engine::Node>> making = RunCreateMarker(LockPath, Engine::Ref<UnitSlot>(unitSlot), true);
  Engine::Ref<Engine::Node> marker = co_await making;
  Engine::Node* placed = marker.Get();
  // The slot is found again through the marker's parent, because the raw unitSlot may be gone
  // after the wait. No marker means SetLock is not called.
  if (UnitSlot* slotView = placed && placed->Parent() ? placed->Parent()->GetComponent<UnitSlot>() : nullptr) {
    slotView->SetLock(true, placed);
  }
}

// Answers an empty Ref when the slot is missing, the clone fails, or the board or slot went during
// the loading. In the last case the clone is destroyed, as nothing would own it on the board.
Engine::Task<Engine::Ref<Engine::Node>> UnitManager::RunCreateMarker(const char* path, Engine::Ref<UnitSlot> slot,
                                                                     bool keepShown) {
  std::shared_ptr<UnitManager> self = Engine::SharedOf(this);
  if (!slot) co_return Engine::Ref<Engine::Node>();
  Engine::Task<std::shared_ptr<Engine::Node>> cloning = Singleton<Loader>::Instance()->Clone_Async(path);
  std::shared_ptr<Engine::Node> clone = co_await cloning;
  if (!clone) co_return Engine::Ref<Engine::Node>();
  UnitSlot* slotView = slot.Get();
  if (self->IsDestroyed() || !slotView) {
    clone->Destroy();
    co_return Engine::Ref<Engine::Node>();
  }
  PlaceOnSlot(clone.get(), slotView->GetNode());
  // Highlights and boxes wait hidden until they are switched on; a lock is visible at once.
  if (!keepShown) clone->SetActive(false);
  co_return Engine::Ref<Engine::Node>(clone.get());
}

// ---- places ----

UnitSlot* UnitManager::GetUnitSlot(int slotIndex) const {
  if (slotIndex >= WheelSlots && slotIndex < Places)
    return benchNodes[static_cast<size_t>(slotIndex - WheelSlots)].Get();
  if (slotIndex >= 0 && slotIndex < WheelSlots) return unitNodes[static_cast<size_t>(slotIndex)].Get();
  return nullptr;
}

// Moves record and view together, and changes nothing when the record or either slot is missing.
// The destination should hold no view, since its slot pointer is replaced without destroying what
// stood there.
void UnitManager::MoveUnit(int sourceIndex, int destIndex, bool fireEvent) {
  std::shared_ptr<UnitActor> record = RecordAt(sourceIndex);
  UnitSlot* source = GetUnitSlot(sourceIndex);
  UnitSlot* dest = GetUnitSlot(destIndex);
  if (!record || !source || !dest) {
    Engine::Log::Error("移动单位失败：" + std::to_string(sourceIndex) + " -> " + std::to_string(destIndex));
    return;
  }
  (gameLogic ? gameLogic : GameLogic::Instance())->SetUnitActor(destIndex, record, fireEvent);
  // A record whose view is not made yet still moves; only the view's part is skipped.
  if (Unit* view = source->GetUnit()) {
    if (Engine::Node* node = view->GetNode()) PlaceOnSlot(node, dest->GetNode());
    view->SetSlotIndex(destIndex);
    dest->SetUnit(view);
  }
  source->SetUnit(nullptr);
  AudioManager::Instance()->PlayUnitPlaceSound().Forget();
}

bool UnitManager::CombineUnit(Unit* sourceUnit, std::shared_ptr<UnitActor> sourceActor, int destIndex) {
  std::shared_ptr<UnitActor> dest = RecordAt(destIndex);
  // All refusals come before the first change, so after false both records are as they were and
  // the caller can send the dragged unit home.
  if (!dest || !sourceActor || dest == sourceActor) return false;
  if (dest->star >= 3 || sourceActor->star >= 3) return false;
  if (dest->oneUnit->unitId != sourceActor->oneUnit->unitId) {
    Engine::Log::Error("合成失败：单位种类不同");
    return false;
  }
  dest->originDetail.MergeWith(sourceActor->originDetail);
  // Stars add up but stop at 3: 1 and 1 give 2, 1 and 2 give 3, and 2 and 2 also give 3.
  dest->star = std::min(dest->star + sourceActor->star, 3);
  // An originalAttack of 0 counts as not set, and TotalAttack stands in for it. With 100 here and
  // a source that has 0 set but a total of 40, the result is 140.
  if (dest->originalAttack != 0) {
    dest->originalAttack += sourceActor->originalAttack != 0 ? sourceActor->originalAttack : sourceActor->TotalAttack();
  } else if (sourceActor->originalAttack != 0) {
    // The mirror case: a source with 50 set and a destination total of 30 give 80. When neither is
    // set, the field stays 0.
    dest->originalAttack = sourceActor->originalAttack + dest->TotalAttack();
  }
  dest->ShowAttackToast(sourceActor->TotalAttack());
  // Only the view is removed. The source record is not taken off the board here, so it must
  // already be lifted, as it is in a drag.
  if (sourceUnit) {
    if (Engine::Node* node = sourceUnit->GetNode()) node->Destroy();
  }
  RelicManager::OnUnitUpgrade();
  AudioManager::Instance()->PlayUnitPlaceSound().Forget();
  return true;
}

void UnitManager::RefreshUnit(int slotIndex) {
  UnitSlot* slotView = GetUnitSlot(slotIndex);
  Unit* view = slotView ? slotView->GetUnit() : nullptr;
  std::shared_ptr<UnitActor> record = RecordAt(slotIndex);
  // Needs both halves: a view still being made has nothing to refresh, and an empty place has
  // nothing to show.
  if (!view || !record) return;
  view->SetStar(record->star);
  view->SetAttack(nullptr);
}

bool UnitManager::DestroyUnit(int slotIndex) {
  UnitSlot* slotView = GetUnitSlot(slotIndex);
  if (!RecordAt(slotIndex) || !slotView) return false;
  if (Unit* view = slotView->GetUnit()) {
    if (Engine::Node* node = view->GetNode()) node->Destroy();
  }
  slotView->SetUnit(nullptr);
  (*Board())[static_cast<size_t>(slotIndex)] = nullptr;
  // Fired once view and record are both gone, so that listeners, the faction highlight among them,
  // see the place as empty.
  Base::Events::CircleDataChange::Fire();
  return true;
}

void UnitManager::DestroyLock(int slotIndex) {
  if (slotIndex < 0 || slotIndex >= WheelSlots) return;
  UnitSlot* slotView = unitNodes[static_cast<size_t>(slotIndex)].Get();
  if (!slotView) return;
  if (Engine::Node* marker = slotView->GetLockGo()) marker->Destroy();
  // Unlocks the place even if it has no marker to destroy.
  slotView->SetLock(false, nullptr);
}

Engine::Task<bool> UnitManager::TryPlaceUnit(UnitId unitId, UnitOrigin origin) {
  return TryPlaceUnitWithStar(unitId, 1, origin);
}

// Takes the first free place, wheel before bench, skipping locked wheel places. With every wheel
// place taken or locked, the unit goes to the first empty bench place; with no place left the
// answer is false.
Engine::Task<bool> UnitManager::TryPlaceUnitWithStar(UnitId unitId, int star, UnitOrigin origin) {
  std::shared_ptr<UnitManager> self = Engine::SharedOf(this);
  int place = -1;
  for (int i = 0; i < WheelSlots && place < 0; ++i) {
    UnitSlot* slotView = self->GetUnitSlot(i);
    if (slotView && !slotView->GetLock() && !self->RecordAt(i)) place = i;
  }
  for (int i = WheelSlots; i < Places && place < 0; ++i) {
    if (self->GetUnitSlot(i) && !self->RecordAt(i)) place = i;
  }
  // Without a board RecordAt answers null everywhere and each place looks free, so the board
  // itself is checked too.
  if (place < 0 || !self->Board()) co_return false;
  Engine::Task<bool> making = self->CreateUnitAtPosition(unitId, star, place, self->GetUnitSlot(place), origin);
  const bool placed = co_await making;
  co_return placed;
}

Engine::Task<bool> UnitManager::CreateUnitAtPosition(UnitId unitId, int star, int position, UnitSlot* unitSlot,
                                                     UnitOrigin origin) {
  return RunCreateAtPosition(unitId, star, position, Engine::Ref<UnitSlot>(unitSlot), origin);
}

Engine::Task<bool> UnitManager::RunCreateAtPosition(UnitId unitId, int star, int position,
                                                    Engine::Ref<UnitSlot> unitSlot, UnitOrigin origin) {
  std::shared_ptr<UnitManager> self = Engine::SharedOf(this);
  std::shared_ptr<const OneUnit> kind = UnitMap::Find(unitId);
  if (!kind || !IsPlace(position)) {
    Engine::Log::Error("创建单位失败：" + std::to_string(static_cast<int>(unitId)) + " @ " + std::to_string(position));
    co_return false;
  }
  auto unitActor = std::make_shared<UnitActor>(position, kind, star, origin);
  GameLogic* logic = self->gameLogic ? self->gameLogic : GameLogic::Instance();
  // The record goes in before the view is made. It reserves the place while the clone loads, so a
  // second summon picks another one, and the new view finds its attack there.
  logic->SetUnitActor(position, unitActor, true);
  Engine::Task<void> making = self->CreateUnit(unitActor, unitSlot.Get());
  co_await making;
  UnitSlot* slotView = unitSlot.Get();
  if (!slotView || !slotView->GetUnit()) {
    // No view could be made: nothing was summoned, and the place stays empty so that record and
    // view agree.
    if (self->RecordAt(position) == unitActor) logic->SetUnitActorNull(position);
    Engine::Log::Error("召唤单位失败：" + kind->showName + "的单位视图无法创建，位置" + std::to_string(position) +
                       "留空");
    co_return false;
  }
  Base::Events::CircleDataChange::Fire();
  GameUI* ui = GameUI::instance.Get();
  // Without a running battle manager the passive skills are skipped, but the relics are still told
  // of the summon.
  if (BattleManager* battle = ui ? ui->GetBattleManager() : nullptr) {
    Engine::Task<void> passives = battle->OnUnitSummonedPassiveSkills(unitId, position);
    co_await passives;
  }
  RelicManager::OnUnitSummoned();
  co_return true;
}

// ---- spin-selection markers ----

void UnitManager::ClearBox() {
  for (int i = 0; i < WheelSlots; ++i) SetBoxActive(i, false);
}

void UnitManager::SetBoxActive(int index, bool active) {
  // The list grows while InitBoxList waits on the loader, so an index past its present end is
  // ignored.
  if (index < 0 || index >= static_cast<int>(boxList.size())) return;
  if (Engine::Node* box = boxList[static_cast<size_t>(index)].Get()) box->SetActive(active);
}

std::vector<bool> UnitManager::GetCurrentBoxStates() const {
  const BoxStates shown = CurrentBoxStates();
  return std::vector<bool>(shown.begin(), shown.end());
}

// Always covers every wheel place; one whose box is not made or is gone counts as off.
UnitManager::BoxStates UnitManager::CurrentBoxStates() const {
  BoxStates states{};
  for (int i = 0; i < WheelSlots; ++i) states[static_cast<size_t>(i)] = IsBoxActive(i);
  return states;
}

bool UnitManager::IsBoxActive(int index) const {
  if (index < 0 || index >= WheelSlots || index >= static_cast<int>(boxList.size())) return false;
  Engine::Node* box = boxList[static_cast<size_t>(index)].Get();
  return box && box->ActiveSelf();
}

void UnitManager::RestoreBoxStates(const std::vector<bool>* states) {
  // A missing or wrongly sized list leaves the boxes as they are instead of restoring a part of
  // them.
  if (!states || states->size() != WheelSlots) return;
  for (int i = 0; i < WheelSlots; ++i) SetBoxActive(i, (*states)[static_cast<size_t>(i)]);
}

void UnitManager::RestoreBoxStates(const BoxStates& states) {
  for (int i = 0; i < WheelSlots; ++i) SetBoxActive(i, states[static_cast<size_t>(i)]);
}

// ---- faction highlight ----

void UnitManager::OnFactionSelect(Faction selectedFaction) {
  // Copied first because ClearAllHighLights resets the field. The comparison below needs the old
  // value to make a second choice of the same faction switch the highlight off.
  std::optional<Faction> shown = currentHighlightedFaction;
  ClearAllHighLights();
  if (shown == selectedFaction) return;
  ShowHighlightedFaction(selectedFaction);
  currentHighlightedFaction = selectedFaction;
}

void UnitManager::ShowHighlightedFaction(Faction selectedFaction) {
  for (int i = 0; i < WheelSlots && i < static_cast<int>(highLightList.size()); ++i) {
    UnitSlot* slotView = GetUnitSlot(i);
    std::shared_ptr<UnitActor> record = RecordAt(i);
    Engine::Node* highlight = highLightList[static_cast<size_t>(i)].Get();
    if (!slotView || slotView->GetLock() || !record || !highlight) continue;
    if (record->oneUnit->faction != selectedFaction) continue;
    highlight->SetActive(true);
    // Puts the marker ahead of the unit's view among the slot's children.
    highlight->SetAsFirstSibling();
  }
}

void UnitManager::OnCircleDataChange() {
  if (!currentHighlightedFaction) return;
  // A copy, since clearing empties the field. Redrawing from nothing also removes the mark from
  // places the faction's units have left.
  Faction shown = *currentHighlightedFaction;
  ClearAllHighLights();
  ShowHighlightedFaction(shown);
  currentHighlightedFaction = shown;
}

void UnitManager::ClearAllHighLights() {
  for (auto& highlight : highLightList) {
    if (Engine::Node* node = highlight.Get()) node->SetActive(false);
  }
  currentHighlightedFaction.reset();
}

void UnitManager::OnDestroy() {
  // Set only at the end of RunInit, so a manager destroyed while still building has no listeners
  // to remove.
  if (listening_) {
    Base::Events::FactionSelect::RemoveListener(this, &UnitManager::OnFactionSelect);
    Base::Events::CircleDataChange::RemoveListener(this, &UnitManager::OnCircleDataChange);
    listening_ = false;
  }
  ClearAllHighLights();
}
