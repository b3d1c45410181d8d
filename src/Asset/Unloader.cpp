/*
 * Runs a release pass in three steps: collect loaded records whose holders are gone, release those
 * idle long enough, then close open bundles that have no children. A bundle's children list
 * decides when it may close, so a released record is taken off its own bundle and its
 * dependencies. Records stay in the loader's maps; only their asset and bundle handles go.
 */
#include "Asset/Unloader.h"

#include "Asset/BundleRef.h"
#include "Asset/Loader.h"
#include "engine/asset/AssetBundle.h"
#include "engine/core/Log.h"

namespace Veltrane::Asset {
namespace {

// Removes one occurrence of the record; a bundle that nothing lists any more is closed with
// everything loaded from it.
void LetGo(BundleRef* bundle, AssetRef* record) {
  if (!bundle) return;
  bundle->RemoveChild(record);
  if (bundle->children.empty() && bundle->IsOpen()) bundle->assetBundle->Unload(true);
  // Also reached when the bundle was no longer open, so no stale handle remains.
  if (bundle->children.empty()) bundle->assetBundle.reset();
}

}  // namespace

void Unloader::Unload() { Unload_Work(); }

std::vector<AssetRef*> Unloader::UnloadAssetRefList() {
  std::vector<AssetRef*> candidates;
  UnloadAssetRefList(candidates);
  return candidates;
}

void Unloader::UnloadAssetRefList(std::vector<AssetRef*>& out) {
  out.clear();
  // Room made ahead, since the first pass may come before anything was loaded: later passes ask the
  // heap for nothing (unless they find more than ever before).
  constexpr size_t kRoom = 128;
  if (out.capacity() < kRoom) out.reserve(kRoom);
  for (auto& [key, record] : Singleton<Loader>::Instance()->AssetDic) {
    // A null holder list means the record was never held, so it stays loaded.
    if (!record->IsLoaded() || !record->children) continue;
    record->DropDestroyedHolders();
    if (record->children->empty()) out.push_back(record.get());
  }
}

void Unloader::Unload_Work() {
  std::vector<AssetRef*> candidates;
  // Taking the buffer leaves the member empty, so a nested pass cannot overwrite this list.
  candidates.swap(spareCandidates_);
  UnloadAssetRefList(candidates);
  Release(candidates);
  candidates.clear();
  if (candidates.capacity() > spareCandidates_.capacity()) candidates.swap(spareCandidates_);
  CloseUnheldBundles();
}

void Unloader::Release(const std::vector<AssetRef*>& candidates) {
  int released = 0;
  if (!candidates.empty()) {
    double now = AssetRef::Now();
    for (AssetRef* record : candidates) {
      // With now at 1000, a last use at 701 (299 s) keeps the record; one at 700 releases it.
      if (now - record->lastUsedTime < IdleSeconds) continue;
      ++released;
      Unload_AssetRef(record);
      Engine::Log::Info("Unload_AssetRef : " + record->asset.AssetPath);
    }
    // Once after the loop, since the engine-wide sweep is costly.
    if (released > 0) {
      int freed = Engine::AssetBundle::UnloadUnusedAssets();
      Engine::Log::Info("Unload_Work : released " + std::to_string(released) + " assets (" + std::to_string(freed) +
                        " engine objects)");
    }
  }
}

void Unloader::CloseUnheldBundles() {
  for (auto& [name, bundle] : Singleton<Loader>::Instance()->BundleDic) {
    if (!bundle->children.empty() || !bundle->IsOpen()) continue;
    bundle->assetBundle->Unload(true);
    bundle->assetBundle.reset();
    Engine::Log::Info("Unload_Work : closed bundle " + name + ", which no asset holds");
  }
}

void Unloader::Unload_AssetRef(AssetRef* assetRef) {
  if (!assetRef) return;
  assetRef->ResetUsage();
  // The asset reference goes before its bundle, whose closing unloads everything loaded from it.
  assetRef->assetObject.Reset();
  LetGo(assetRef->bundleRef.get(), assetRef);
  for (const auto& dependency : assetRef->dependencies) LetGo(dependency.get(), assetRef);
}

}  // namespace Veltrane::Asset
