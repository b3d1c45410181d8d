#pragma once
// The board view: the 16 wheel slot views (a ring, slot 15 followed by 0) and the 4 bench slot
// views (places 16-19), kept in step with PlayerDB::CircleData. It makes the unit views, the lock
// markers, the spin-selection markers and the faction highlights, moves and merges units, and
// places new ones. Outside a board drag, a place holds a record exactly when its slot view holds a
// unit view, and that view's slotIndex is the place.
//
// Every index that comes in is range-checked: a place outside 0-19 (a wheel slot outside 0-15 for
// the markers) is no place, and the operations on it do nothing (the answers are false or null).
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "Game/Board/UnitSlot.h"
#include "Game/State/Faction.h"
#include "Game/State/UnitId.h"
#include "Game/State/UnitOriginDetail.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "engine/ui/Canvas.h"

class GameLogic;
class Unit;
class UnitActor;

class UnitManager : public Engine::Component {
 public:
  static constexpr const char* HighLightPath = "Assets/Pellmont/Res/Prefabs/HighLight.prefab";
  static constexpr const char* BoxPath = "Assets/Pellmont/Res/Prefabs/Box.prefab";
  static constexpr const char* LockPath = "Assets/Pellmont/Res/Prefabs/Lock.prefab";
  static constexpr int WheelSlots = 16;
  static constexpr int Places = 20;

  std::array<Engine::Ref<UnitSlot>, 16> unitNodes;  // index = wheel slot; bound in the template
  std::array<Engine::Ref<UnitSlot>, 4> benchNodes;  // entry k = place 16 + k; bound in the template
  Engine::Ref<Engine::Canvas> canvas;               // the drag layer
  GameLogic* gameLogic = nullptr;
  std::vector<Engine::Ref<Engine::Node>> boxList;        // spin-selection markers, index = wheel slot
  std::vector<Engine::Ref<Engine::Node>> highLightList;  // faction highlights, index = wheel slot
  std::optional<Faction> currentHighlightedFaction;

  // ---- building ----
  // The wheel: highlights, then per slot the lock marker or the unit view and the spin-selection
  // marker; then the listeners of E_FactionSelect and E_CircleDataChange.
  Engine::Task<void> Init(GameLogic* gameLogic, Engine::Canvas* canvas);
  Engine::Task<void> InitHighLightList();
  Engine::Task<void> InitBoxList();
  // The unit views of the bench.
  Engine::Task<void> InitBench();
  // A unit view for `unitActor` on `parent`; its slotIndex is the record's place from the moment it
  // is parented, its picture comes when the sprite has loaded. `clone`: a copy of the unit view's
  // template made beforehand, or null to make one.
  Engine::Task<void> CreateUnit(std::shared_ptr<UnitActor> unitActor, UnitSlot* parent,
                                std::shared_ptr<Engine::Node> clone = nullptr);
  Engine::Task<Engine::Ref<Engine::Node>> CreateHighLight(UnitSlot* unitSlot);
  Engine::Task<Engine::Ref<Engine::Node>> CreateBox(UnitSlot* unitSlot);
  Engine::Task<void> CreateLock(UnitSlot* unitSlot);

  // ---- places ----
  UnitSlot* GetUnitSlot(int slotIndex) const;
  static int GetNextSlot(int slot) { return slot + 1 >= WheelSlots ? 0 : slot + 1; }
  static int GetPrevSlot(int slot) { return (slot + 15) % 16; }
  // Moves the record of `sourceIndex` (which is left as it was, for the caller) and its view.
  void MoveUnit(int sourceIndex, int destIndex, bool fireEvent);
  // Merges `sourceActor` (whose view is `sourceUnit`) into the unit at `destIndex`; false, with
  // nothing changed, when either has 3 stars or they are not of one kind.
  bool CombineUnit(Unit* sourceUnit, std::shared_ptr<UnitActor> sourceActor, int destIndex);
  void RefreshUnit(int slotIndex);
  bool DestroyUnit(int slotIndex);
  void DestroyLock(int slotIndex);
  // A summon on the first open empty wheel slot, else the first empty bench place: true when the
  // unit stands there with its view (its reactions then run before the task ends); false when no
  // place is free or no view could be made, and then nothing was placed.
  Engine::Task<bool> TryPlaceUnit(UnitId unitId, UnitOrigin origin);
  Engine::Task<bool> TryPlaceUnitWithStar(UnitId unitId, int star, UnitOrigin origin);
  // A new unit at `position` with its view, then the summon reactions; false, with the place left
  // empty and no reaction run, when the view cannot be made.
  Engine::Task<bool> CreateUnitAtPosition(UnitId unitId, int star, int position, UnitSlot* unitSlot, UnitOrigin origin);

  // ---- spin-selection markers ----
  void ClearBox();
  void SetBoxActive(int index, bool active);
  const std::vector<Engine::Ref<Engine::Node>>& GetBoxList() const { return boxList; }
  std::vector<bool> GetCurrentBoxStates() const;
  // Whether the marker of wheel slot `index` is shown; false outside the wheel.
  bool IsBoxActive(int index) const;
  // Nothing for a null list or one whose length is not 16.
  void RestoreBoxStates(const std::vector<bool>* states);
  // The same snapshot held in place, for the extra rounds that save and restore the markers
  // around themselves at every round.
  using BoxStates = std::array<bool, WheelSlots>;
  BoxStates CurrentBoxStates() const;
  void RestoreBoxStates(const BoxStates& states);

  // ---- faction highlight ----
  void OnFactionSelect(Faction selectedFaction);
  void ShowHighlightedFaction(Faction selectedFaction);
  void OnCircleDataChange();
  void ClearAllHighLights();

  void OnDestroy() override;

 private:
  Engine::Task<void> RunInit();
  Engine::Task<void> RunCreateUnit(std::shared_ptr<UnitActor> unitActor, Engine::Ref<UnitSlot> parent,
                                   std::shared_ptr<Engine::Node> clone);
  Engine::Task<Engine::Ref<Engine::Node>> RunCreateMarker(const char* path, Engine::Ref<UnitSlot> slot, bool keepShown);
  Engine::Task<bool> RunCreateAtPosition(UnitId unitId, int star, int position, Engine::Ref<UnitSlot> unitSlot,
                                         UnitOrigin origin);
  // The run's board list, or null without a run.
  std::vector<std::shared_ptr<UnitActor>>* Board() const;
  std::shared_ptr<UnitActor> RecordAt(int place) const;

  bool listening_ = false;
};
