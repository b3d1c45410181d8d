#pragma once
// A loaded asset of any registered type (sprite, audio clip, template, animation data), held
// strongly. An empty AssetObject stands for "no asset".
#include <memory>
#include <typeindex>
#include <typeinfo>

namespace Engine {

class AssetObject {
 public:
  AssetObject() = default;
  AssetObject(std::type_index type, std::shared_ptr<void> object) : type_(type), object_(std::move(object)) {}
  template <class T>
  static AssetObject Of(std::shared_ptr<T> object) {
    if (!object) return {};
    return AssetObject(typeid(T), std::static_pointer_cast<void>(std::move(object)));
  }

  explicit operator bool() const { return object_ != nullptr; }
  std::type_index Type() const { return type_; }
  template <class T>
  bool Is() const {
    return object_ && type_ == std::type_index(typeid(T));
  }
  // The asset as T, or null when it is empty or of another type.
  template <class T>
  std::shared_ptr<T> As() const {
    if (!Is<T>()) return nullptr;
    return std::static_pointer_cast<T>(object_);
  }
  // How many strong references exist, this one included.
  long UseCount() const { return object_.use_count(); }
  const void* Raw() const { return object_.get(); }
  void Reset() {
    object_.reset();
    type_ = typeid(void);
  }

 private:
  std::type_index type_ = typeid(void);
  std::shared_ptr<void> object_;
};

}  // namespace Engine
