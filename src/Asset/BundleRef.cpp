/*
 * Looks up and removes asset records by pointer identity in the list of loads that use a bundle.
 */
#include "Asset/BundleRef.h"

#include <algorithm>

namespace Veltrane::Asset {

BundleRef::BundleRef(Config::Bundle bundle_, BaseOrUpdate witch_) : bundle(std::move(bundle_)), witch(witch_) {}

bool BundleRef::RemoveChild(const AssetRef* record) {
  auto it = std::find(children.begin(), children.end(), record);
  if (it == children.end()) return false;
  // Erases one entry only: removing A from {A, B, A} leaves {B, A}, and HasChild(A) stays true.
  children.erase(it);
  return true;
}

bool BundleRef::HasChild(const AssetRef* record) const {
  return std::find(children.begin(), children.end(), record) != children.end();
}

}  // namespace Veltrane::Asset
