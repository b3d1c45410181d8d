#pragma once
// The registry of loadable asset types. Each C++ type is bound to one bundle entry kind and knows
// how to decode that entry's bytes. Decoding is pure and may run on a worker thread; the optional
// link step runs on the main thread afterwards (a template resolves the sprites it names there).
//
// The engine's own types (templates, sprites, audio clips, animation data) are registered the
// first time the registry is used.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/asset/AssetObject.h"

namespace Engine {

class AssetBundle;

// What the link step may use: the bundle the asset came from, whose lookups also search every
// other open bundle (the dependencies the loader opened first).
struct AssetLinkContext {
  AssetBundle* bundle = nullptr;
  std::string assetName;
  // An asset by its name and type, from this bundle or any other open one; empty when none has it.
  AssetObject Resolve(const std::string& name, std::type_index type) const;
  // The same, as the type registered for the entry's kind.
  AssetObject Resolve(const std::string& name) const;
  // Whether this bundle or another open one has an entry of that name (loadable or not).
  bool Holds(const std::string& name) const;
};

struct AssetType {
  std::string kind;
  std::type_index type = typeid(void);
  std::string typeName;
  // Decodes an entry; logs its own reason and returns null on bad bytes. Any thread.
  std::function<std::shared_ptr<void>(std::span<const uint8_t> bytes, const std::string& name)> decode;
  // Optional, main thread: finishes a decoded object; false (with a logged reason) rejects it.
  std::function<bool(void* object, const AssetLinkContext& context)> link;
  // Optional, main thread: called when the bundle is unloaded with its objects.
  std::function<void(void* object)> release;
  // Optional: the names of the assets the link step will ask for. An asynchronous load decodes
  // those of them that name nothing themselves (pictures, sounds) on worker threads, side by side,
  // before it links, so linking finds them decoded instead of decoding them on the main thread.
  std::function<std::vector<std::string>(const void* object)> dependencies;
};

class AssetTypes {
 public:
  template <class T>
  using Decoder = std::function<std::shared_ptr<T>(std::span<const uint8_t> bytes, const std::string& name)>;
  template <class T>
  using Linker = std::function<bool(T& object, const AssetLinkContext& context)>;
  template <class T>
  using Releaser = std::function<void(T& object)>;
  template <class T>
  using Dependencies = std::function<std::vector<std::string>(const T& object)>;

  // Binds T to entries of `kind`. A later registration of the same type or kind replaces it.
  template <class T>
  static void Register(std::string kind, std::string typeName, Decoder<T> decode, Linker<T> link = nullptr,
                       Releaser<T> release = nullptr, Dependencies<T> dependencies = nullptr) {
    AssetType t;
    t.kind = std::move(kind);
    t.type = typeid(T);
    t.typeName = std::move(typeName);
    t.decode = [decode = std::move(decode)](std::span<const uint8_t> bytes, const std::string& name) {
      return std::static_pointer_cast<void>(decode(bytes, name));
    };
    if (link) {
      t.link = [link = std::move(link)](void* o, const AssetLinkContext& c) { return link(*static_cast<T*>(o), c); };
    }
    if (release) {
      t.release = [release = std::move(release)](void* o) { release(*static_cast<T*>(o)); };
    }
    if (dependencies) {
      t.dependencies = [dependencies = std::move(dependencies)](const void* o) {
        return dependencies(*static_cast<const T*>(o));
      };
    }
    Add(std::move(t));
  }

  // The registration of a type or of a kind; null when there is none. The pointer stays valid
  // until that type is registered again.
  static std::shared_ptr<const AssetType> Find(std::type_index type);
  static std::shared_ptr<const AssetType> FindKind(std::string_view kind);

 private:
  static void Add(AssetType type);
  static std::shared_ptr<const AssetType> FindIf(const std::function<bool(const AssetType&)>& match);
};

// Registers the engine's own asset types (called once, on the registry's first use).
void RegisterEngineAssetTypes();

}  // namespace Engine
