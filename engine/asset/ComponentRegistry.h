#pragma once
// The component types a template may name, each with the fields a template may set on it.
//
//   ComponentRegistry::Register<UnitSlot>("UnitSlot")
//       .Field("posIndex", &UnitSlot::posIndex)        // a public member
//       .Field("Icon", &UnitSlot::Icon)                // Ref<Image>: a component of the same copy
//       .Property("color", &Image::SetColor);          // through a setter
//
// The engine registers its own widgets on the registry's first use; the game registers its
// components at start-up. Registering a name again replaces the earlier registration (templates
// compiled before keep the old one). Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/asset/TemplateField.h"

namespace Engine {

// Sets one field on a new component; false with ic.error set when the value cannot be produced.
using FieldBinder = std::function<bool(Component&, TemplateInstanceContext&)>;

struct ComponentField {
  std::string name;
  // Compiles the field's JSON; nullopt with cc.error set when it does not fit.
  std::function<std::optional<FieldBinder>(const nlohmann::json&, TemplateCompileContext&)> compile;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<Component*(Node&)> create;
  std::vector<ComponentField> fields;

  const ComponentField* FindField(std::string_view fieldName) const {
    for (const auto& f : fields) {
      if (f.name == fieldName) return &f;
    }
    return nullptr;
  }
};

template <class T>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(std::shared_ptr<ComponentType> type) : type_(std::move(type)) {}

  template <class V, class B, class = std::enable_if_t<std::is_base_of_v<B, T>>>
  ComponentTypeBuilder& Field(std::string name, V B::*member) {
    return Add<V>(std::move(name), [member](T& c, V&& v) { c.*member = std::move(v); });
  }
  template <class V, class B, class = std::enable_if_t<std::is_base_of_v<B, T>>>
  ComponentTypeBuilder& Property(std::string name, void (B::*setter)(V)) {
    using Plain = std::remove_cv_t<std::remove_reference_t<V>>;
    return Add<Plain>(std::move(name), [setter](T& c, Plain&& v) { (c.*setter)(std::move(v)); });
  }
  // Any other way to apply a value of type V.
  template <class V>
  ComponentTypeBuilder& Custom(std::string name, std::function<void(T&, V&&)> apply) {
    return Add<V>(std::move(name), std::move(apply));
  }

 private:
  template <class V, class F>
  ComponentTypeBuilder& Add(std::string name, F apply) {
    ComponentField field;
    field.name = name;
    field.compile = [apply](const nlohmann::json& j, TemplateCompileContext& cc) -> std::optional<FieldBinder> {
      auto produce = FieldCodec<V>::Compile(j, cc);
      if (!produce) return std::nullopt;
      return FieldBinder([apply, produce = std::move(*produce)](Component& c, TemplateInstanceContext& ic) {
        V value{};
        if (!produce(ic, value)) return false;
        apply(static_cast<T&>(c), std::move(value));
        return true;
      });
    };
    std::erase_if(type_->fields, [&](const ComponentField& f) { return f.name == name; });
    type_->fields.push_back(std::move(field));
    return *this;
  }
  std::shared_ptr<ComponentType> type_;
};

class ComponentRegistry {
 public:
  template <class T>
  static ComponentTypeBuilder<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    auto type = std::make_shared<ComponentType>();
    type->name = name;
    type->type = typeid(T);
    type->create = [](Node& node) -> Component* { return node.AddComponent<T>(); };
    Add(type);
    return ComponentTypeBuilder<T>(type);
  }

  static std::shared_ptr<const ComponentType> Find(std::string_view name);
  // The registered name of a component's type; empty when it is not registered.
  static std::string NameOf(const Component& component);
  static std::vector<std::string> Names();
  static bool Remove(std::string_view name);

 private:
  static void Add(std::shared_ptr<ComponentType> type);
};

// Registers the engine's own components (called once, on the registry's first use).
void RegisterEngineComponents();

}  // namespace Engine
