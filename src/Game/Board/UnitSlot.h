#pragma once
// The view of one board place (0-15 wheel, 16-19 bench), placed in the game screen's template. Its
// transform is where the fly texts and icon toasts about its unit start; it holds the unit view
// standing on it and, on a locked wheel slot, the lock marker.
//
// Whether a wheel slot is locked is read from the run's record (PlayerDB::CircleGrids), never from
// the marker: the wheel walk, the drop test and GetLock() all follow the record, so a marker that
// failed to load, or one left behind, changes nothing. Bench places are never locked.
//
// Drop targets: the slot view a pointer is over, kept per pointer by the enter and exit events, so
// that a second finger resting on another slot cannot redirect the drop of the first.
// HighLightSlot is the last slot view any pointer entered (null once it was left).
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

class Unit;

class UnitSlot : public Engine::Component, public Engine::IPointerEnterHandler, public Engine::IPointerExitHandler {
 public:
  static constexpr int WheelSlots = 16;
  static constexpr int Places = 20;

  int slot = 0;  // the place index, set in the template
  // The slot view under the pointer that entered last, or null.
  static inline Engine::Ref<UnitSlot> HighLightSlot;
  Engine::Ref<Engine::Node> lockGo;  // the lock marker, or null
  Engine::Ref<Unit> unit;            // the unit view standing here, or null

  int Slot() const { return slot; }
  bool IsWheel() const { return slot >= 0 && slot < WheelSlots; }
  // A wheel slot whose open flag in the run's record is false (false without a run).
  bool GetLock() const;
  bool isLock() const { return GetLock(); }
  Engine::Node* GetLockGo() const { return lockGo.Get(); }
  // Stores the marker (none when isLock is false); the lock itself stays the record's.
  void SetLock(bool isLock, Engine::Node* lockGo);
  Unit* GetUnit() const;
  void SetUnit(Unit* view);

  // The slot view `pointerId` is over, or null.
  static UnitSlot* DropTargetOf(int pointerId);

  void OnPointerEnter(Engine::PointerEventData& data) override;
  void OnPointerExit(Engine::PointerEventData& data) override;
  void OnDestroy() override;

 private:
  static std::map<int, Engine::Ref<UnitSlot>>& Hovered();
};
