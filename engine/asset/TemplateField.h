#pragma once
// How a template's field values become C++ values: one FieldCodec per field type. A codec turns
// the JSON of a field into a producer once per template (a "compile"), and the producer yields the
// value for each new copy. Supported: bool, integers, floats, enums (as numbers), std::string,
// Vec2, Vec3, Color, Ref<Node> and Ref<C> of a component type (references into the same copy),
// std::shared_ptr<A> of an asset type (by resource path), and std::vector of any of these.
//
//   value            JSON
//   bool             true / false
//   integer, enum    a whole number within the type's range
//   float            a number
//   std::string      "text"
//   Vec2, Vec3       [x, y] / [x, y, z] (a Vec3 may omit z)
//   Color            [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
//   Ref<Node>        {"node": "Path/From/Root"} ("" is the root), or null
//   Ref<C>           {"node": "Path", "component": "TypeName"}; without "component" the first
//                    component on that node that is a C; or null
//   shared_ptr<A>    {"asset": "Assets/Pellmont/Res/..."}, or null
//   std::vector<X>   [X, X, ...]
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset/AssetObject.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace Engine {

class Template;

// What a codec may ask while compiling.
struct TemplateCompileContext {
  const Template* tmpl = nullptr;
  std::string error;  // set by a codec that refuses its JSON

  int FindNode(std::string_view path) const;
  // The index of the first component of that registered type on node `node`, or -1.
  int FindComponent(int node, std::string_view typeName) const;
  AssetObject FindAsset(const std::string& path) const;
  // Whether the template was linked without this asset (a field naming it is built empty).
  bool IsMissingAsset(const std::string& path) const;
  bool Fail(std::string message) {
    error = std::move(message);
    return false;
  }
};

// The copy being made: its nodes in template order, and each node's components in template order.
struct TemplateInstanceContext {
  std::vector<Node*> nodes;
  std::vector<std::vector<Component*>> components;
  std::string error;
};

template <class V>
using FieldProducer = std::function<bool(TemplateInstanceContext&, V&)>;

template <class V, class Enable = void>
struct FieldCodec;

namespace detail {
template <class V>
FieldProducer<V> Constant(V v) {
  return [v = std::move(v)](TemplateInstanceContext&, V& out) {
    out = v;
    return true;
  };
}
bool ReadFloat(const nlohmann::json& j, float& out);
bool ReadFloats(const nlohmann::json& j, size_t minCount, size_t maxCount, float* out);
bool ReadColor(const nlohmann::json& j, Color& out);
std::string Describe(const nlohmann::json& j);
// {"node": path, optional "component": name}: the node index and the component name (may be empty).
bool ReadReference(const nlohmann::json& j, TemplateCompileContext& cc, bool allowComponent, int& node,
                   std::string& component);

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Type = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Type = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Type = T;
};
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static std::optional<FieldProducer<bool>> Compile(const nlohmann::json& j, TemplateCompileContext& cc) {
    if (!j.is_boolean()) return cc.Fail("expected true or false, found " + detail::Describe(j)), std::nullopt;
    return detail::Constant(j.get<bool>());
  }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static std::optional<FieldProducer<V>> Compile(const nlohmann::json& j, TemplateCompileContext& cc) {
    if (j.is_number_unsigned()) {
      uint64_t u = j.get<uint64_t>();
      if (u <= static_cast<uint64_t>(std::numeric_limits<V>::max())) return detail::Constant(static_cast<V>(u));
    } else if (j.is_number_integer()) {
      int64_t i = j.get<int64_t>();
      if constexpr (std::is_signed_v<V>) {
        if (i >= static_cast<int64_t>(std::numeric_limits<V>::min()) &&
            i <= static_cast<int64_t>(std::numeric_limits<V>::max())) {
          return detail::Constant(static_cast<V>(i));
        }
      } else if (i >= 0 && static_cast<uint64_t>(i) <= static_cast<uint64_t>(std::numeric_limits<V>::max())) {
        return detail::Constant(static_cast<V>(i));
      }
    }
    return cc.Fail("expected a whole number in range, found " + detail::Describe(j)), std::nullopt;
  }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
  static std::optional<FieldProducer<V>> Compile(const nlohmann::json& j, TemplateCompileContext& cc) {
    using U = std::underlying_type_t<V>;
    auto inner = FieldCodec<U>::Compile(j, cc);
    if (!inner) return std::nullopt;
    U u{};
    TemplateInstanceContext none;
    (*inner)(none, u);
    return detail::Constant(static_cast<V>(u));
  }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static std::optional<FieldProducer<V>> Compile(const nlohmann::json& j, TemplateCompileContext& cc) {
    float f = 0;
    if (!detail::ReadFloat(j, f)) return cc.Fail("expected a number, found " + detail::Describe(j)), std::nullopt;
    return detail::Constant(static_cast<V>(j.get<double>()));
  }
};

template <>
struct FieldCodec<std::string> {
  static std::optional<FieldProducer<std::string>> Compile(const nlohmann::json& j, TemplateCompileContext& cc) {
    if (!j.is_string()) return cc.Fail("expected a string, found " + detail::Describe(j)), std::nullopt;
    return detail::Constant(j.get<std::string>());
  }
};

template <>
struct FieldCodec<Vec2> {
  static std::optional<FieldProducer<Vec2>> Compile(const nlohmann::json& j, TemplateCompileContext& cc) {
    float v[2] = {0, 0};
    if (!detail::ReadFloats(j, 2, 2, v)) return cc.Fail("expected [x, y], found " + detail::Describe(j)), std::nullopt;
    return detail::Constant(Vec2(v[0], v[1]));
  }
};

template <>
struct FieldCodec<Vec3> {
  static std::optional<FieldProducer<Vec3>> Compile(const nlohmann::json& j, TemplateCompileContext& cc) {
    float v[3] = {0, 0, 0};
    if (!detail::ReadFloats(j, 2, 3, v)) {
      return cc.Fail("expected [x, y, z], found " + detail::Describe(j)), std::nullopt;
    }
    return detail::Constant(Vec3(v[0], v[1], v[2]));
  }
};

template <>
struct FieldCodec<Color> {
  static std::optional<FieldProducer<Color>> Compile(const nlohmann::json& j, TemplateCompileContext& cc) {
    Color c;
    if (!detail::ReadColor(j, c)) return cc.Fail("expected a colour, found " + detail::Describe(j)), std::nullopt;
    return detail::Constant(c);
  }
};

// A node of the same copy.
template <>
struct FieldCodec<Ref<Node>> {
  static std::optional<FieldProducer<Ref<Node>>> Compile(const nlohmann::json& j, TemplateCompileContext& cc) {
    if (j.is_null()) return detail::Constant(Ref<Node>());
    int node = -1;
    std::string component;
    if (!detail::ReadReference(j, cc, false, node, component)) return std::nullopt;
    return FieldProducer<Ref<Node>>([node](TemplateInstanceContext& ic, Ref<Node>& out) {
      out = Ref<Node>(ic.nodes[static_cast<size_t>(node)]);
      return true;
    });
  }
};

// A component of the same copy.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static std::optional<FieldProducer<Ref<C>>> Compile(const nlohmann::json& j, TemplateCompileContext& cc) {
    if (j.is_null()) return detail::Constant(Ref<C>());
    int node = -1;
    std::string component;
    if (!detail::ReadReference(j, cc, true, node, component)) return std::nullopt;
    int index = -1;
    if (!component.empty()) {
      index = cc.FindComponent(node, component);
      if (index < 0) return cc.Fail("no component " + component + " on the referenced node"), std::nullopt;
    }
    return FieldProducer<Ref<C>>([node, index, component](TemplateInstanceContext& ic, Ref<C>& out) {
      const auto& list = ic.components[static_cast<size_t>(node)];
      C* found = nullptr;
      if (index >= 0) {
        found = dynamic_cast<C*>(list[static_cast<size_t>(index)]);
      } else {
        for (Component* c : list) {
          if ((found = dynamic_cast<C*>(c))) break;
        }
      }
      if (!found) {
        ic.error = "the component referenced on node " + ic.nodes[static_cast<size_t>(node)]->Name() +
                   (component.empty() ? std::string() : " (" + component + ")") + " is not of the field's type";
        return false;
      }
      out = Ref<C>(found);
      return true;
    });
  }
};

// An asset named by resource path, resolved when the template was loaded.
template <class A>
struct FieldCodec<std::shared_ptr<A>> {
  static std::optional<FieldProducer<std::shared_ptr<A>>> Compile(const nlohmann::json& j, TemplateCompileContext& cc) {
    if (j.is_null()) return detail::Constant(std::shared_ptr<A>());
    if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string()) {
      return cc.Fail("expected {\"asset\": path}, found " + detail::Describe(j)), std::nullopt;
    }
    std::string path = j["asset"].get<std::string>();
    AssetObject asset = cc.FindAsset(path);
    if (!asset && cc.IsMissingAsset(path)) return detail::Constant(std::shared_ptr<A>());
    std::shared_ptr<A> typed = asset.template As<A>();
    if (!typed) {
      return cc.Fail(asset ? "asset " + path + " is not of the field's type" : "asset " + path + " is not loaded"),
             std::nullopt;
    }
    return detail::Constant(std::move(typed));
  }
};

template <class X>
struct FieldCodec<std::vector<X>> {
  static std::optional<FieldProducer<std::vector<X>>> Compile(const nlohmann::json& j, TemplateCompileContext& cc) {
    if (!j.is_array()) return cc.Fail("expected a list, found " + detail::Describe(j)), std::nullopt;
    std::vector<FieldProducer<X>> items;
    items.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      auto p = FieldCodec<X>::Compile(j[i], cc);
      if (!p) {
        cc.error = "item " + std::to_string(i) + ": " + cc.error;
        return std::nullopt;
      }
      items.push_back(std::move(*p));
    }
    return FieldProducer<std::vector<X>>([items = std::move(items)](TemplateInstanceContext& ic, std::vector<X>& out) {
      out.clear();
      out.resize(items.size());
      for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i](ic, out[i])) return false;
      }
      return true;
    });
  }
};

}  // namespace Engine
