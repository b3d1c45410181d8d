#pragma once
// An object template: data that describes a tree of nodes with their transforms, components and
// component fields, and makes new copies of it. It carries no code: a component is named by the
// type it was registered under in the ComponentRegistry, and its fields are values, references to
// nodes and components of the same copy, or assets by resource path (resolved when the template
// is loaded from its bundle). docs/assets.md describes the JSON form.
//
// Parse takes outside bytes: malformed JSON, a wrong shape, too deep or too large a tree give an
// empty result and one error line. Instantiate reports an unknown component type or field, a
// value of the wrong shape and a broken reference with one error line and an empty result; it
// never leaves a half-built copy active.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/asset/AssetObject.h"
#include "engine/core/Math.h"

namespace Engine {

class SpritePixels;

class Node;
struct CompiledTemplate;
struct TemplateInstanceContext;

class Template {
 public:
  static constexpr int FormatVersion = 1;
  static constexpr int MaxDepth = 64;
  static constexpr size_t MaxNodes = 20000;
  static constexpr size_t MaxBytes = size_t{16} << 20;

  struct ComponentData {
    std::string type;
    bool enabled = true;
    std::shared_ptr<const nlohmann::json> fields;  // an object, field name -> value
  };
  struct NodeData {
    std::string name;
    int parent = -1;  // index into Nodes(); -1 for the root
    std::vector<int> children;
    bool active = true;
    Vec3 anchoredPosition{0, 0, 0};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{0, 0};
    Vec3 scale{1, 1, 1};
    float rotation = 0;
    std::vector<ComponentData> components;
  };

  // `name` labels the template in log lines (its resource path, usually).
  static std::shared_ptr<Template> Parse(std::span<const uint8_t> bytes, std::string_view name);
  static std::shared_ptr<Template> Parse(std::string_view json, std::string_view name);
  ~Template();

  const std::string& Name() const { return name_; }
  // Depth first, parents before children; Nodes()[0] is the root.
  const std::vector<NodeData>& Nodes() const { return nodes_; }
  // The resource paths of every asset the fields name, without repeats.
  const std::vector<std::string>& AssetPaths() const { return assetPaths_; }

  // Resolves every named asset through `resolve`. An asset that cannot be had does not sink the
  // template: the fields that name it stay empty. When `held` says some bundle holds it, that
  // bundle has logged why it failed; otherwise the template logs that no open bundle holds it.
  void Link(const std::function<AssetObject(const std::string& path)>& resolve,
            const std::function<bool(const std::string& path)>& held = nullptr);
  // The asset a field names, once linked.
  AssetObject LinkedAsset(const std::string& path) const;
  // The pixels of every picture the fields name, once linked (what a copy's images will show).
  const std::vector<std::shared_ptr<const SpritePixels>>& Pictures() const { return pictures_; }
  // Whether the last link could not have the asset (its fields are built empty).
  bool IsMissing(const std::string& path) const;

  // A new copy under `parent` (null: a scene root) with its components' fields set; null when
  // the template cannot be instantiated. Awake and OnEnable run once the copy is complete.
  std::shared_ptr<Node> Instantiate(Node* parent = nullptr);

  // Called when the bundle it came from is unloaded with its objects: the template lets go of its
  // assets and refuses to instantiate from then on.
  void Release();
  bool IsReleased() const { return released_; }

  // The node index for a path relative to the root ("" is the root, "A/B" a grandchild), following
  // the first child of each name; -1 when there is none.
  int FindNode(std::string_view path) const;

 private:
  Template() = default;
  bool Compile();
  bool Build(Node* parent, std::shared_ptr<Node>& root);
  bool Build(Node* parent, std::shared_ptr<Node>& root, TemplateInstanceContext& ic);

  std::string name_;
  std::vector<NodeData> nodes_;
  std::vector<std::string> assetPaths_;
  std::map<std::string, AssetObject> assets_;
  std::vector<std::shared_ptr<const SpritePixels>> pictures_;  // of assets_, in its order
  std::set<std::string> missing_;
  std::unique_ptr<CompiledTemplate> compiled_;
  bool released_ = false;
};

}  // namespace Engine
