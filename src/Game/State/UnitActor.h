#pragma once
// A unit standing on a board place. Owned by the board list PlayerDB::CircleData (shared, so that a
// flight or toast under way keeps it alive). Its attack follows the number of base copies it stands
// for, not its star.
//
// Attack changes show on the unit's slot view: SetTotalAttack and AddAttack(value) apply at once
// with an icon toast; AddAttack(value, sourceIndex) flies the value from another place and applies
// it exactly once when the flight has ended. Without a slot view for the unit's place (no game
// screen, or the unit lifted off the board) the toast forms change nothing; the view is redrawn
// only while the unit still stands at a place 0-19 of the board.
#include <cstdint>
#include <memory>

#include "Game/State/OneUnit.h"
#include "Game/State/UnitOriginDetail.h"
#include "engine/task/Task.h"

class UnitActor : public std::enable_shared_from_this<UnitActor> {
 public:
  // Star 1 or 2 stands for that many copies; any other star for 3 or 4 (a draw of the global random).
  UnitActor(int posIndex, std::shared_ptr<const OneUnit> oneUnit, int star, UnitOrigin origin);

  int unitNumber() const { return originDetail.GetTotalCount(); }
  int64_t TotalAttack() const { return _totalAttack; }

  // Toast of the difference, then the attack becomes `attackValue`.
  void SetTotalAttack(int64_t attackValue);
  // Toast of `addValue` (none for 0), then the attack rises by it.
  void AddAttack(int64_t addValue);
  // Flies `addValue` from the place `sourceIndex`; nothing at all for 0.
  void AddAttack(int64_t addValue, int sourceIndex);
  // Fire-and-forget: the fly text from `sourceIndex`, then the value is applied.
  void ShowFlyAttackText(int64_t attackValue, int sourceIndex);
  void ShowAttackToast(int64_t attackValue);

  int posIndex;  // 0-15 wheel, 16-19 bench, -1 while lifted off the board or removed
  std::shared_ptr<const OneUnit> oneUnit;
  int star;
  int64_t _totalAttack = 0;
  int64_t originalAttack = 0;  // the attack before this turn's boosts; 0 = no boost
  int extraData = 0;           // per-unit counter of threshold effects
  UnitOriginDetail originDetail;

 private:
  Engine::Task<void> FlyAttack(int64_t attackValue, int sourceIndex);
  // The toast form; false (nothing changed) without a slot view.
  bool ToastAndApply(int64_t attackValue);
  // Adds to the attack (saturating) and redraws the view while the unit stands on the board.
  void ApplyAttack(int64_t attackValue);
};
