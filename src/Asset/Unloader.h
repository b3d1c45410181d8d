#pragma once
// Releases loaded assets that nothing holds any more and that nobody asked for during the last
// 300 seconds, and closes the bundles no loaded asset needs (also a bundle that only a failed load
// opened). One pass walks the loader's records
// once; the costly release of unreferenced engine assets runs only when something was released.
// Main thread only.
#include <vector>

#include "Asset/AssetRef.h"
#include "Asset/Singleton.h"

namespace Veltrane::Asset {

class Unloader : public Singleton<Unloader> {
 public:
  static constexpr double IdleSeconds = 300;

  Unloader() = default;

  // One pass.
  void Unload();
  void Unload_Work();
  // The records whose asset is loaded, that had holders and whose holders are all destroyed.
  std::vector<AssetRef*> UnloadAssetRefList();
  // The same, into `out` (cleared first).
  void UnloadAssetRefList(std::vector<AssetRef*>& out);
  // Forgets the asset and lets go of its bundles, closing each one no other loaded asset needs.
  void Unload_AssetRef(AssetRef* assetRef);
  // Closes every open bundle of the loader that no record holds (a load that failed after opening
  // it let go of it, and nothing else will).
  void CloseUnheldBundles();

 private:
  // Releases those of `candidates` nobody asked for during the idle time.
  void Release(const std::vector<AssetRef*>& candidates);
  // Unload_Work's list of candidates, kept between passes (a pass that runs inside another makes
  // its own).
  std::vector<AssetRef*> spareCandidates_;
};

}  // namespace Veltrane::Asset
