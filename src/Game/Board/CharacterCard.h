#pragma once
// What the hero and the enemy views share: the hit animation of a skeletal avatar and the damage
// popup (an image with a number that grows, applies the damage, holds and shrinks).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace CharacterCard {

// Track 0 plays "hit" once; when it has ended (reached its end, or was replaced) the idle animation
// loops again, unless another animation took the track meanwhile. Ends at once without an avatar,
// an animation state or a "hit" animation; cancelled when `view` is destroyed.
Engine::Task<void> PlayHit(std::shared_ptr<Engine::Component> view, Engine::Ref<Engine::SkeletonAnimation> avatar,
                           std::string idle);

// The popup of `view`: the hit animation, then the popup grows over 0.2 s, `apply(value)` changes
// the record (its answer is returned), the popup holds 200 ms and shrinks over 0.1 s; it is hidden
// at the end in every case. A cancellation (the view destroyed) is logged "PlayDamage 被取消" and
// ends the popup normally, answering what was applied (0 when it came before the apply, which then
// never runs); any other failure is passed on.
Engine::Task<int64_t> PlayDamage(std::shared_ptr<Engine::Component> view, Engine::Ref<Engine::SkeletonAnimation> avatar,
                                 std::string idle, Engine::Ref<Engine::Image> damage, Engine::Ref<Engine::Text> label,
                                 int64_t value, std::function<int64_t(int64_t)> apply);

}  // namespace CharacterCard
