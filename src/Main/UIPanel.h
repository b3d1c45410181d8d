#pragma once
// What makes a class a panel of the panel stack: a screen component (derived from
// Engine::Component) that declares the resource path of its template as a static string `ResPath`,
// always "Assets/Pellmont/Res/Prefabs/" + the class name + ".prefab". The template's root object
// carries a canvas and a component of exactly that class.
//
//   class LoginUI : public Engine::Component {
//    public:
//     static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/LoginUI.prefab";
//   };
#include <concepts>
#include <string>

#include "engine/core/Component.h"

namespace Veltrane {

template <class T>
concept UIPanel = std::derived_from<T, Engine::Component> && requires {
  { T::ResPath } -> std::convertible_to<std::string>;
};

}  // namespace Veltrane
