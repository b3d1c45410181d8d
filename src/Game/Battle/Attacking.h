#pragma once
// The lunge of a unit's picture at the enemy: a one-shot component that the battle code puts on a
// unit view's picture for one attack. The picture leaves its view for the game screen's canvas (so
// it draws over the board), moves to the target, strikes (the unit attack sound, then the hit
// action together with the move back) and returns to its view.
//
// However the lunge ends (normally, with a failing hit action, or cancelled because the picture
// was destroyed), the picture goes back to its own view at its place among the view's children and
// at its old local position, and the component destroys itself; the lunge's task then completes
// normally, so the awaiting action goes on. A picture whose view is gone meanwhile is destroyed
// with it instead of being left on the canvas.
//
// One picture lunges once at a time: Lunge() waits for a lunge of the same picture that is still
// running before it starts its own.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/InlineFunction.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"

class Attacking : public Engine::Component {
 public:
  // The hit, run on arrival; may be empty. Held in place: a lunge per unit action stores one.
  using HitAction = Engine::InlineFunction<Engine::Task<void>()>;

  // World position of the picture when the lunge began.
  Engine::Vec3 startPosition{};
  HitAction onTargetAction;
  // The picture's parent before the lunge (its unit view).
  Engine::Ref<Engine::Node> originalParent;

  // The lunge of the picture this component is on, to a world position.
  Engine::Task<void> Init(Engine::Vec3 targetPosition, HitAction onTargetAsync);
  // Completes when this component's lunge has ended (at once when none was started).
  Engine::Task<void> Finished() const { return finished_.GetTask(); }

  // One lunge of `picture` to the world position `target` has when the lunge starts, after any
  // lunge of the same picture that still runs. Without a live picture it does nothing.
  static Engine::Task<void> Lunge(Engine::Ref<Engine::Node> picture, Engine::Ref<Engine::Node> target, HitAction hit);

 private:
  // Puts the picture back in its view (or destroys it when the view is gone).
  void GiveBack();

  int siblingIndex_ = -1;
  Engine::Vec3 localPosition_{};
  Engine::TaskSource<void> finished_;
};
