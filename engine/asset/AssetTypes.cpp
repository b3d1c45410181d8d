/*
 * Keeps one process-wide list of asset registrations behind a mutex, and finds named assets across
 * the open bundles. Adding and looking up both make sure the engine's own types are registered
 * before they take the lock. A lookup by name alone goes from the entry's kind to its
 * registration, and from there to a typed load.
 */
#include "engine/asset/AssetTypes.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/asset/AssetBundle.h"

namespace Engine {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::shared_ptr<const AssetType>> types;
};
Registry& Types() {
  static Registry r;
  return r;
}

// True while this thread registers the built-ins: their Add calls come back through
// EnsureBuiltins, and entering the same call_once again would deadlock. Other threads see false
// and wait in call_once.
thread_local bool registeringBuiltins = false;

void EnsureBuiltins() {
  if (registeringBuiltins) return;
  static std::once_flag once;
  std::call_once(once, [] {
    registeringBuiltins = true;
    RegisterEngineAssetTypes();
    registeringBuiltins = false;
  });
}

}  // namespace

AssetObject AssetLinkContext::Resolve(const std::string& name, std::type_index type) const {
  // The asset's own bundle wins, and a failed load here is final: no other bundle is tried.
  if (bundle && bundle->Contains(name)) return bundle->LoadAsset(name, type);
  for (const auto& other : AssetBundle::AllLoaded()) {
    if (other.get() != bundle && other->Contains(name)) return other->LoadAsset(name, type);
  }
  return {};
}

AssetObject AssetLinkContext::Resolve(const std::string& name) const {
  AssetBundle* holder = nullptr;
  std::shared_ptr<AssetBundle> keep;
  if (bundle && bundle->Contains(name)) {
    holder = bundle;
  } else {
    for (const auto& other : AssetBundle::AllLoaded()) {
      if (other->Contains(name)) {
        // Holds the bundle once the loop's temporary list is gone.
        keep = other;
        holder = other.get();
        break;
      }
    }
  }
  if (!holder) return {};
  auto type = AssetTypes::FindKind(holder->KindOf(name));
  if (!type) return {};
  return holder->LoadAsset(name, type->type);
}

bool AssetLinkContext::Holds(const std::string& name) const {
  if (bundle && bundle->Contains(name)) return true;
  for (const auto& other : AssetBundle::AllLoaded()) {
    if (other->Contains(name)) return true;
  }
  return false;
}

void AssetTypes::Add(AssetType type) {
  EnsureBuiltins();
  Registry& r = Types();
  std::lock_guard lock(r.mutex);
  // May drop two registrations: one with the same type, another with the same kind.
  std::erase_if(r.types, [&](const auto& t) { return t->type == type.type || t->kind == type.kind; });
  r.types.push_back(std::make_shared<const AssetType>(std::move(type)));
}

std::shared_ptr<const AssetType> AssetTypes::Find(std::type_index type) {
  return FindIf([&](const AssetType& t) { return t.type == type; });
}

std::shared_ptr<const AssetType> AssetTypes::FindKind(std::string_view kind) {
  return FindIf([&](const AssetType& t) { return t.kind == kind; });
}

std::shared_ptr<const AssetType> AssetTypes::FindIf(const std::function<bool(const AssetType&)>& match) {
  // Comes before the lock, because registering the built-ins locks the same non-recursive mutex.
  EnsureBuiltins();
  Registry& r = Types();
  std::lock_guard lock(r.mutex);
  for (const auto& t : r.types) {
    if (match(*t)) return t;
  }
  return nullptr;
}

}  // namespace Engine
