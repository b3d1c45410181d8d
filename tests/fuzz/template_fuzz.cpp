// Fuzzes the template reader, and instantiating whatever it reads with a few registered components.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/ComponentRegistry.h"
#include "engine/asset/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace {

struct FuzzPicture {};

struct FuzzLeaf : Engine::Component {
  std::string text;
  float value = 0;
};

struct FuzzPanel : Engine::Component {
  int count = 0;
  bool flag = false;
  Engine::Vec2 size;
  Engine::Vec3 offset;
  Engine::Color tint;
  Engine::Ref<Engine::Node> target;
  Engine::Ref<FuzzLeaf> leaf;
  std::vector<Engine::Ref<FuzzLeaf>> leaves;
  std::vector<int> numbers;
  std::shared_ptr<FuzzPicture> picture;
};

void Register() {
  Engine::ComponentRegistry::Register<FuzzLeaf>("Leaf").Field("text", &FuzzLeaf::text).Field("value", &FuzzLeaf::value);
  Engine::ComponentRegistry::Register<FuzzPanel>("Panel")
      .Field("count", &FuzzPanel::count)
      .Field("flag", &FuzzPanel::flag)
      .Field("size", &FuzzPanel::size)
      .Field("offset", &FuzzPanel::offset)
      .Field("tint", &FuzzPanel::tint)
      .Field("target", &FuzzPanel::target)
      .Field("leaf", &FuzzPanel::leaf)
      .Field("leaves", &FuzzPanel::leaves)
      .Field("numbers", &FuzzPanel::numbers)
      .Field("picture", &FuzzPanel::picture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Engine::Log::SetConsoleEnabled(false), Register(), true);
  (void)ready;
  auto t = Engine::Template::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.prefab");
  if (!t) return 0;
  if (t->Nodes().empty() || t->Nodes().size() > Engine::Template::MaxNodes) __builtin_trap();
  auto picture = std::make_shared<FuzzPicture>();
  // Half the named assets cannot be had: their fields are built empty.
  t->Link([&](const std::string& path) {
    return path.size() % 2 ? Engine::AssetObject::Of(picture) : Engine::AssetObject();
  });
  // No scene here: the copy is an orphan tree, freed when the last reference goes.
  auto root = t->Instantiate();
  if (root && root->Name() != t->Nodes()[0].name) __builtin_trap();
  return 0;
}
