// The engine's own asset types and template components, registered on first use of the
// registries.
#include "engine/asset/AssetTypes.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/asset/Template.h"

namespace Engine {

void RegisterEngineAssetTypes() {
  AssetTypes::Register<Template>(
      "template", "template",
      [](std::span<const uint8_t> bytes, const std::string& name) { return Template::Parse(bytes, name); },
      [](Template& t, const AssetLinkContext& context) {
        return t.Link([&context](const std::string& path) { return context.Resolve(path); });
      },
      [](Template& t) { t.Release(); });
}

void RegisterEngineComponents() {}

}  // namespace Engine
