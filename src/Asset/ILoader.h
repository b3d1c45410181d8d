#pragma once
// The loader's interface, in slot order. Templates come as new copies (Clone); sprites, sounds and
// other shared assets come on behalf of an owner object, which holds the asset until it is
// destroyed (LoadAsset). The typed forms sit on top of the slots.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/asset/AssetObject.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"

namespace Veltrane::Asset {

class ILoader {
 public:
  virtual ~ILoader() = default;

  // 1. Reads both catalogues.
  virtual Engine::Task<void> LoadConfigData() = 0;
  // 2. A shared asset of `type` for `owner`, loaded synchronously.
  virtual Engine::AssetObject LoadAsset(const std::string& assetPath, Engine::Object* owner, std::type_index type) = 0;
  // 3. The same, loaded asynchronously. The path is read before the call returns (a temporary will
  // do); an asset loaded already is handed out without a copy of it.
  virtual Engine::Task<Engine::AssetObject> LoadAsset_Async(std::string_view assetPath, Engine::Object* owner,
                                                            std::type_index type) = 0;
  // 4. A new copy of the template, loaded synchronously; a scene root until the caller parents it.
  virtual std::shared_ptr<Engine::Node> Clone(const std::string& path) = 0;
  // 5. The same, loaded asynchronously (the path as in 3).
  virtual Engine::Task<std::shared_ptr<Engine::Node>> Clone_Async(std::string_view path) = 0;

  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& assetPath, Engine::Object* owner) {
    return LoadAsset(assetPath, owner, typeid(T)).template As<T>();
  }
  template <class T>
  Engine::Task<std::shared_ptr<T>> LoadAsset_Async(std::string_view assetPath, Engine::Object* owner) {
    return As<T>(LoadAsset_Async(assetPath, owner, typeid(T)));
  }

 private:
  template <class T>
  static Engine::Task<std::shared_ptr<T>> As(Engine::Task<Engine::AssetObject> loading) {
    Engine::AssetObject object = co_await loading;
    co_return object.template As<T>();
  }
};

}  // namespace Veltrane::Asset
