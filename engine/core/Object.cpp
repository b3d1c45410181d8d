/*
 * Gives each Object the next id from one shared atomic counter, starting at 1.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace Engine {
namespace {
std::atomic<uint64_t> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}
Object::~Object() = default;

}  // namespace Engine
