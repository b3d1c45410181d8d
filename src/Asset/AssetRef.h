#pragma once
// The loader's record of one resource path: its catalogue entry, its bundles, the loaded asset and
// who holds it. Made on the first use of the path and kept for the whole run; the loaded asset
// comes and goes with loads and unloads.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Asset/Config.h"
#include "engine/asset/AssetObject.h"
#include "engine/core/Blocks.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"

namespace Veltrane::Asset {

class BundleRef;

class AssetRef {
 public:
  explicit AssetRef(Config::Asset asset);

  // The catalogue's entry.
  Config::Asset asset;
  // The bundle that holds the asset; null when the catalogue lacks it.
  std::shared_ptr<BundleRef> bundleRef;
  // One per name of the entry's dependency list, in order; null where the catalogue lacks it.
  std::vector<std::shared_ptr<BundleRef>> dependencies;
  // The loaded asset, or empty.
  Engine::AssetObject assetObject;
  // Seconds on the usage clock at the last request that found or loaded the asset.
  float lastUsedTime = 0;
  // Requests since the last unload.
  int usageCount = 0;
  // Whether the last load asked for an object template of a ".prefab" path.
  bool isTemplate = false;
  // The holders: clones of the template and owners of the shared asset. Absent until the first.
  // (Its entries come from the block free lists: a copy of a template is made and dropped often.)
  using HolderSet = std::set<Engine::Ref<Engine::Object>, std::less<Engine::Ref<Engine::Object>>,
                             Engine::BlockAllocator<Engine::Ref<Engine::Object>>>;
  std::optional<HolderSet> children;
  // The load under way, shared by every request that comes meanwhile.
  std::optional<Engine::Task<bool>> pendingLoad;

  bool IsLoaded() const { return static_cast<bool>(assetObject); }
  void UpdateUsage();
  void ResetUsage();
  // Forgets holders that were destroyed.
  void DropDestroyedHolders();
  // Adds a holder (creating the set) unless it is there already.
  void AddHolder(const Engine::Ref<Engine::Object>& holder);

  // The usage clock: real seconds since start-up, unless a test installs another.
  static double Now();
  static void SetClock(std::function<double()> clock);
};

}  // namespace Veltrane::Asset
