/*
 * Keeps the usage figures and holder set of a record. Its timestamps come from one clock shared by
 * all records, so SetClock affects every later UpdateUsage.
 */
#include "Asset/AssetRef.h"

#include "engine/core/Time.h"

namespace Veltrane::Asset {
namespace {
std::function<double()>& Clock() {
  static std::function<double()> clock;
  return clock;
}
}  // namespace

AssetRef::AssetRef(Config::Asset asset_) : asset(std::move(asset_)) {}

void AssetRef::UpdateUsage() {
  lastUsedTime = static_cast<float>(Now());
  usageCount += 1;
}

void AssetRef::ResetUsage() {
  lastUsedTime = 0;
  usageCount = 0;
}

void AssetRef::DropDestroyedHolders() {
  if (!children) return;
  // The set stays in place even when emptied, so `children` having a value doesn't prove that a
  // holder is alive.
  std::erase_if(*children, [](const Engine::Ref<Engine::Object>& h) { return h.Get() == nullptr; });
}

void AssetRef::AddHolder(const Engine::Ref<Engine::Object>& holder) {
  if (!children) children.emplace();
  children->insert(holder);
}

double AssetRef::Now() {
  auto& clock = Clock();
  return clock ? clock() : Engine::Time::RealtimeSinceStartup();
}

void AssetRef::SetClock(std::function<double()> clock) { Clock() = std::move(clock); }

}  // namespace Veltrane::Asset
