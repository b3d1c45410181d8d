/*
 * Keeps one process-wide map from names to component types, which registrations fill and template
 * compilation searches. Every member first makes sure the engine's own types are in, so a game
 * type registered under an engine name comes later and wins. Lookups return shared pointers, so a
 * replaced or removed type lives on for whoever holds it.
 */
#include "engine/asset/ComponentRegistry.h"

#include <map>

namespace Engine {
namespace {

struct Registry {
  std::map<std::string, std::shared_ptr<const ComponentType>, std::less<>> byName;
};
Registry& Types() {
  static Registry r;
  return r;
}

// Registering the engine's types calls Add, which calls EnsureBuiltins again; this flag ends that
// inner call.
bool registeringBuiltins = false;

void EnsureBuiltins() {
  static bool done = false;
  if (done || registeringBuiltins) return;
  registeringBuiltins = true;
  RegisterEngineComponents();
  registeringBuiltins = false;
  done = true;
}

}  // namespace

void ComponentRegistry::Add(std::shared_ptr<ComponentType> type) {
  EnsureBuiltins();
  Types().byName[type->name] = std::move(type);
}

std::shared_ptr<const ComponentType> ComponentRegistry::Find(std::string_view name) {
  EnsureBuiltins();
  auto& m = Types().byName;
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

// Compares exact types, so a subclass of a registered type does not match; of two names for one
// type, the alphabetically first is returned.
std::string ComponentRegistry::NameOf(const Component& component) {
  EnsureBuiltins();
  std::type_index type = typeid(component);
  for (const auto& [name, t] : Types().byName) {
    if (t->type == type) return name;
  }
  return {};
}

std::vector<std::string> ComponentRegistry::Names() {
  EnsureBuiltins();
  std::vector<std::string> out;
  for (const auto& [name, t] : Types().byName) out.push_back(name);
  return out;
}

bool ComponentRegistry::Remove(std::string_view name) {
  EnsureBuiltins();
  auto& m = Types().byName;
  auto it = m.find(name);
  if (it == m.end()) return false;
  m.erase(it);
  return true;
}

}  // namespace Engine
