#pragma once
// The loader's record of one bundle of the catalogue: which copy its file is read from, the opened
// bundle while it is open, and the asset records that hold it open. Made on first use and kept for
// the whole run.
#include <memory>
#include <optional>
#include <vector>

#include "Asset/BaseOrUpdate.h"
#include "Asset/Config.h"
#include "engine/asset/AssetBundle.h"
#include "engine/task/Task.h"

namespace Veltrane::Asset {

class AssetRef;

class BundleRef {
 public:
  BundleRef(Config::Bundle bundle, BaseOrUpdate witch);

  // The catalogue's entry.
  Config::Bundle bundle;
  // The copy the file is read from, decided when the record is made.
  BaseOrUpdate witch;
  // The opened bundle, or null.
  std::shared_ptr<Engine::AssetBundle> assetBundle;
  // One entry per load that brought an asset in through this bundle (as its own bundle or as a
  // dependency) and has not been unloaded.
  std::vector<AssetRef*> children;
  // The opening under way, shared by every load that needs the bundle meanwhile.
  std::optional<Engine::Task<bool>> pendingOpen;
  // Made from the update catalogue: the file must match the entry's Size and Crc when it opens.
  bool mustMatch = false;
  // Out of use: the update copy was dropped after the record was made. Nothing opens it again.
  bool retired = false;

  // Open, and not released by the engine behind the loader's back.
  bool IsOpen() const { return assetBundle && !assetBundle->IsUnloaded(); }
  // Removes one occurrence of `record`; true when one was there.
  bool RemoveChild(const AssetRef* record);
  bool HasChild(const AssetRef* record) const;
};

}  // namespace Veltrane::Asset
