// The engine's own asset types, registered on first use of the registry.
#include "engine/anim/SkeletonData.h"
#include "engine/asset/AssetTypes.h"
#include "engine/asset/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"

namespace Engine {

void RegisterEngineAssetTypes() {
  AssetTypes::Register<Template>(
      "template", "template",
      [](std::span<const uint8_t> bytes, const std::string& name) { return Template::Parse(bytes, name); },
      [](Template& t, const AssetLinkContext& context) {
        t.Link([&context](const std::string& path) { return context.Resolve(path); },
               [&context](const std::string& path) { return context.Holds(path); });
        return true;
      },
      [](Template& t) { t.Release(); }, [](const Template& t) { return t.AssetPaths(); });
  AssetTypes::Register<Sprite>("png", "sprite", [](std::span<const uint8_t> bytes, const std::string& name) {
    return Sprite::FromPng(bytes, name);
  });
  // Sounds are decoded by their bytes (WAV or Ogg Vorbis), whatever their path's extension says.
  AssetTypes::Register<AudioClip>("audio", "audio clip", [](std::span<const uint8_t> bytes, const std::string& name) {
    return AudioClip::FromBytes(name, bytes.data(), bytes.size());
  });
  AssetTypes::Register<SkeletonData>(
      "anim", "animation data",
      [](std::span<const uint8_t> bytes, const std::string& name) { return SkeletonData::Parse(bytes, name); });
}

}  // namespace Engine
