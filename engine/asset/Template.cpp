/*
 * Turns template JSON into node trees in stages. Parse checks the text and flattens it into a list
 * of nodes, parents before children, and gathers the asset paths it names; Link looks those paths
 * up. The first Instantiate compiles each field into a binder, and each copy then creates all
 * nodes, next all components, and last runs the binders. Compiled data is indexed like the node
 * list and is dropped when the links change or the template is released. After a release,
 * Instantiate refuses to run.
 */
#include "engine/asset/Template.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/asset/ComponentRegistry.h"
#include "engine/asset/TemplateField.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

namespace Engine {

using nlohmann::json;

// One component ready to be created. It shares ownership of its type, so replacing the
// registration does not disturb templates already compiled.
struct CompiledComponent {
  std::shared_ptr<const ComponentType> type;
  bool enabled = true;
  std::vector<FieldBinder> binders;
};
// Both lists run parallel to the template's nodes. Within a node, the components keep the order of
// the template, which lets an index found at compile time pick the right component in a copy.
struct CompiledTemplate {
  std::vector<std::vector<CompiledComponent>> perNode;
  // Per node, its name when too long to be copied without the heap: every copy shares it.
  std::vector<std::shared_ptr<const std::string>> sharedNames;
  // The last copy's working lists, kept for the next one (a copy made while another is being built
  // makes its own).
  std::unique_ptr<TemplateInstanceContext> spareContext;
};

namespace {

// Counted from the field object itself, which is level 1, and a plain value counts as a level too.
constexpr int MaxFieldDepth = 16;

// The deepest nesting of arrays and objects in `j`, counted without recursion; stops early once
// it passes `limit`.
int Depth(const json& j, int limit) {
  // Each entry pairs a value with its level. For {"a": [1]} the object is 1, the list 2 and the
  // number 3, so the result is 3. Children are pushed only from levels within the limit, so the
  // result is at most limit + 1.
  std::vector<std::pair<const json*, int>> stack{{&j, 1}};
  int deepest = 0;
  while (!stack.empty()) {
    auto [v, d] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, d);
    if (deepest > limit) return deepest;
    if (v->is_array() || v->is_object()) {
      for (const auto& item : *v) stack.push_back({&item, d + 1});
    }
  }
  return deepest;
}

// Every {"asset": "path"} inside a field value.
void CollectAssets(const json& j, std::vector<std::string>& out, std::set<std::string>& seen) {
  std::vector<const json*> stack{&j};
  while (!stack.empty()) {
    const json* v = stack.back();
    stack.pop_back();
    if (v->is_object()) {
      auto it = v->find("asset");
      // Only an object with this single key is a reference. One with further keys is searched like
      // any other value, so references inside it are still found.
      if (v->size() == 1 && it != v->end() && it->is_string()) {
        const std::string& path = it->get_ref<const std::string&>();
        // The set spans the whole template, so a path used by many fields is listed, and later
        // resolved, once.
        if (seen.insert(path).second) out.push_back(path);
        continue;
      }
      for (const auto& item : *v) stack.push_back(&item);
    } else if (v->is_array()) {
      for (const auto& item : *v) stack.push_back(&item);
    }
  }
}

// Walks the JSON tree depth first and fills the flat node list. The first problem sets error and
// ends the walk; Parse then drops the reader with whatever it had gathered.
class TemplateReader {
 public:
  std::string error;
  std::vector<Template::NodeData> nodes;
  std::vector<std::string> assets;

  // Reads one node and then its children by recursion. The root has parent -1 and depth 1, and the
  // depth check comes first, so the recursion is bounded by MaxDepth.
  bool ReadNode(const json& j, int parent, int depth) {
    if (depth > Template::MaxDepth) return Fail("nodes nested deeper than " + std::to_string(Template::MaxDepth));
    // Tested before the node is added, so a template with exactly MaxNodes nodes is accepted.
    if (nodes.size() >= Template::MaxNodes) return Fail("more than " + std::to_string(Template::MaxNodes) + " nodes");
    if (!j.is_object()) return Fail("a node is not an object");
    Template::NodeData n;
    n.parent = parent;
    auto name = j.find("name");
    if (name == j.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
      return Fail("a node has no name");
    }
    n.name = name->get<std::string>();
    // FindNode splits paths at '/', so a name containing one could never be reached.
    if (n.name.find('/') != std::string::npos) return Fail("node name " + n.name + " contains '/'");
    const std::string where = " of node " + n.name;
    for (const auto& [key, value] : j.items()) {
      bool ok = true;
      if (key == "name" || key == "children" || key == "components") {
        continue;
      } else if (key == "active") {
        ok = value.is_boolean();
        if (ok) n.active = value.get<bool>();
      } else if (key == "position") {
        // ReadFloats leaves absent entries alone, so [10, 20] gives z = 0 here; for scale below,
        // the preset 1 keeps z unscaled.
        float v[3] = {0, 0, 0};
        ok = detail::ReadFloats(value, 2, 3, v);
        n.anchoredPosition = {v[0], v[1], v[2]};
      } else if (key == "scale") {
        float v[3] = {1, 1, 1};
        ok = detail::ReadFloats(value, 2, 3, v);
        n.scale = {v[0], v[1], v[2]};
      } else if (key == "anchorMin" || key == "anchorMax" || key == "pivot" || key == "sizeDelta") {
        float v[2] = {0, 0};
        ok = detail::ReadFloats(value, 2, 2, v);
        Vec2 p(v[0], v[1]);
        (key == "anchorMin"   ? n.anchorMin
         : key == "anchorMax" ? n.anchorMax
         : key == "pivot"     ? n.pivot
                              : n.sizeDelta) = p;
      } else if (key == "rotation") {
        ok = detail::ReadFloat(value, n.rotation);
      } else {
        // Unknown keys are errors, so a misspelt key is reported instead of being ignored.
        return Fail("unknown key " + key + where);
      }
      if (!ok) return Fail("bad " + key + where);
    }
    if (auto comps = j.find("components"); comps != j.end()) {
      if (!comps->is_array()) return Fail("components" + where + " is not a list");
      for (const auto& c : *comps) {
        if (!ReadComponent(c, n, where)) return false;
      }
    }
    // The node is stored before its children are read, so a parent's index is always lower than
    // its children's. Build relies on this. Links are indices rather than pointers because the
    // vector may move its elements as it grows.
    int index = static_cast<int>(nodes.size());
    nodes.push_back(std::move(n));
    if (parent >= 0) nodes[static_cast<size_t>(parent)].children.push_back(index);
    if (auto kids = j.find("children"); kids != j.end()) {
      if (!kids->is_array()) return Fail("children" + where + " is not a list");
      for (const auto& k : *kids) {
        if (!ReadNode(k, index, depth + 1)) return false;
      }
    }
    return true;
  }

 private:
  std::set<std::string> seenAssets_;

  bool Fail(std::string why) {
    error = std::move(why);
    return false;
  }

  // Checks only the shape of a component. Whether the type exists and the fields fit it is decided
  // in Compile, when the registry is consulted.
  bool ReadComponent(const json& c, Template::NodeData& n, const std::string& where) {
    if (!c.is_object()) return Fail("a component" + where + " is not an object");
    Template::ComponentData data;
    for (const auto& [key, value] : c.items()) {
      if (key == "type") {
        if (!value.is_string() || value.get_ref<const std::string&>().empty())
          return Fail("a component type" + where + " is not a name");
        data.type = value.get<std::string>();
      } else if (key == "enabled") {
        if (!value.is_boolean()) return Fail("bad enabled" + where);
        data.enabled = value.get<bool>();
      } else if (key == "fields") {
        if (!value.is_object()) return Fail("fields" + where + " are not an object");
        // Must come before the copy two lines down, since copying a json value recurses once per
        // level.
        if (Depth(value, MaxFieldDepth) > MaxFieldDepth) return Fail("field values" + where + " nested too deeply");
        CollectAssets(value, assets, seenAssets_);
        data.fields = std::make_shared<const json>(value);
      } else {
        return Fail("unknown key " + key + " in a component" + where);
      }
    }
    if (data.type.empty()) return Fail("a component" + where + " has no type");
    // Compile reads the fields without a null check, so a component without any gets an empty
    // object.
    if (!data.fields) data.fields = std::make_shared<const json>(json::object());
    n.components.push_back(std::move(data));
    return true;
  }
};

}  // namespace

// ---- codec helpers ----
namespace detail {

// Reads as double first so that the range can be checked: the bound lies just under the largest
// float (about 3.4e38), so the cast cannot overflow. out is untouched on failure.
bool ReadFloat(const json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return false;
  out = static_cast<float>(d);
  return true;
}

// out needs room for maxCount floats. Entries beyond the list's length keep the caller's values,
// which serve as defaults. On failure the entries before the bad one have already been written.
bool ReadFloats(const json& j, size_t minCount, size_t maxCount, float* out) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!ReadFloat(j[i], out[i])) return false;
  }
  return true;
}

// Accepts "#RRGGBB", "#RRGGBBAA", or a list of three or four floats. Alpha is opaque when left
// out.
bool ReadColor(const json& j, Color& out) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    int v[4] = {0, 0, 0, 255};
    // i steps over the digit pairs and the digits start at 1 + i. "#FF8000" runs i = 0, 2, 4 and
    // gives 255, 128, 0, with alpha left at 255.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      int byte = 0;
      for (size_t k = 1 + i; k < 3 + i; ++k) {
        char ch = s[k];
        int d = ch >= '0' && ch <= '9'   ? ch - '0'
                : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                         : -1;
        if (d < 0) return false;
        byte = byte * 16 + d;
      }
      v[i / 2] = byte;
    }
    out = Color::RGBA8(v[0], v[1], v[2], v[3]);
    return true;
  }
  float v[4] = {1, 1, 1, 1};
  if (!ReadFloats(j, 3, 4, v)) return false;
  out = Color(v[0], v[1], v[2], v[3]);
  return true;
}

// Makes a short quotation for error messages, at most 60 bytes: 57 plus the dots. Invalid UTF-8 is
// replaced, because dump would otherwise throw on it.
std::string Describe(const json& j) {
  std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

// Resolves the path to an index in the template's node list, which stays valid for every copy.
// component is written only when the key is present, so the caller can tell that no type was
// named. An empty path means the root.
bool ReadReference(const json& j, TemplateCompileContext& cc, bool allowComponent, int& node, std::string& component) {
  auto bad = [&] {
    return cc.Fail(std::string("expected {\"node\": path") + (allowComponent ? ", \"component\": type}" : "}") +
                   ", found " + Describe(j));
  };
  if (!j.is_object()) return bad();
  auto path = j.find("node");
  if (path == j.end() || !path->is_string()) return bad();
  for (const auto& [key, value] : j.items()) {
    if (key == "node") continue;
    if (key == "component" && allowComponent && value.is_string()) {
      component = value.get<std::string>();
      continue;
    }
    return bad();
  }
  node = cc.FindNode(path->get_ref<const std::string&>());
  if (node < 0) return cc.Fail("no node at path '" + path->get<std::string>() + "'");
  return true;
}

}  // namespace detail

int TemplateCompileContext::FindNode(std::string_view path) const { return tmpl->FindNode(path); }

// Returns the first component of that type name on the node, or -1. The index also fits the
// instance context's list, which is filled in the same order. node must be a valid index.
int TemplateCompileContext::FindComponent(int node, std::string_view typeName) const {
  const auto& comps = tmpl->Nodes()[static_cast<size_t>(node)].components;
  for (size_t i = 0; i < comps.size(); ++i) {
    if (comps[i].type == typeName) return static_cast<int>(i);
  }
  return -1;
}

AssetObject TemplateCompileContext::FindAsset(const std::string& path) const { return tmpl->LinkedAsset(path); }

bool TemplateCompileContext::IsMissingAsset(const std::string& path) const { return tmpl->IsMissing(path); }

// ---- Template ----

Template::~Template() = default;

std::shared_ptr<Template> Template::Parse(std::span<const uint8_t> bytes, std::string_view name) {
  return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), name);
}

// Returns null after logging the reason; a template object is made only once the whole document
// has been read. Component types and assets are not looked up yet.
std::shared_ptr<Template> Template::Parse(std::string_view text, std::string_view name) {
  auto fail = [&](const std::string& why) {
    Log::Error("template " + std::string(name) + " is unreadable: " + why);
    return nullptr;
  };
  if (text.size() > MaxBytes) return fail("larger than " + std::to_string(MaxBytes) + " bytes");
  json doc;
  try {
    // With the last argument false, bad syntax gives a discarded value instead of an exception;
    // the catch is for anything else thrown, such as a failed allocation.
    doc = json::parse(text.begin(), text.end(), nullptr, false);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (doc.is_discarded()) return fail("not valid JSON");
  if (!doc.is_object()) return fail("not a JSON object");
  for (const auto& [key, value] : doc.items()) {
    if (key != "version" && key != "root") return fail("unknown key " + key);
  }
  auto version = doc.find("version");
  // The version must be written as an integer; a number with a decimal point is refused even if
  // its value is equal.
  if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() != FormatVersion) {
    return fail("missing or unsupported version");
  }
  auto root = doc.find("root");
  if (root == doc.end()) return fail("no root node");
  TemplateReader reader;
  if (!reader.ReadNode(*root, -1, 1)) return fail(reader.error);
  std::shared_ptr<Template> t(new Template());
  t->name_ = std::string(name);
  t->nodes_ = std::move(reader.nodes);
  t->assetPaths_ = std::move(reader.assets);
  return t;
}

// Resolves all paths into local lists and swaps them in at the end. A path that cannot be resolved
// does not stop the linking: it goes into the missing set, where field compilation can ask about
// it through IsMissing.
void Template::Link(const std::function<AssetObject(const std::string&)>& resolve,
                    const std::function<bool(const std::string&)>& held) {
  std::map<std::string, AssetObject> found;
  std::set<std::string> missing;
  for (const std::string& path : assetPaths_) {
    AssetObject a = resolve(path);
    if (!a) {
      // A bundle that holds the asset but could not load it has said why.
      if (!held || !held(path)) {
        Log::Error("template " + name_ + " names the asset " + path + ", which no open bundle holds");
      }
      missing.insert(path);
      continue;
    }
    found[path] = std::move(a);
  }
  assets_ = std::move(found);
  missing_ = std::move(missing);
  pictures_.clear();
  for (const auto& [path, asset] : assets_) {
    // Assets that are not sprites, and sprites without pixels, add nothing to this list.
    if (std::shared_ptr<Sprite> sprite = asset.As<Sprite>(); sprite && sprite->Pixels())
      pictures_.push_back(sprite->Pixels());
  }
  // The binders were compiled against the previous links, so the next Instantiate must compile
  // again.
  compiled_.reset();
}

bool Template::IsMissing(const std::string& path) const { return missing_.count(path) > 0; }

AssetObject Template::LinkedAsset(const std::string& path) const {
  auto it = assets_.find(path);
  return it == assets_.end() ? AssetObject() : it->second;
}

// Drops the assets and compiled data but keeps the nodes and asset paths. released_ makes
// Instantiate fail with a message instead of building copies without their assets.
void Template::Release() {
  released_ = true;
  assets_.clear();
  pictures_.clear();
  missing_.clear();
  compiled_.reset();
}

// Walks down from the root, whose own name is not part of the path: "" is the root and "a/b" is
// child b of its child a. Among siblings of the same name the first wins. "a//b" finds nothing,
// since no node has an empty name.
int Template::FindNode(std::string_view path) const {
  if (nodes_.empty()) return -1;
  int current = 0;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    int next = -1;
    for (int child : nodes_[static_cast<size_t>(current)].children) {
      if (nodes_[static_cast<size_t>(child)].name == part) {
        next = child;
        break;
      }
    }
    if (next < 0) return -1;
    current = next;
  }
  return current;
}

// Looks up each component type and turns each field value into a binder, so that copies need not
// read JSON again. compiled_ is set only when everything succeeded; after a failure the next
// Instantiate tries again.
bool Template::Compile() {
  auto compiled = std::make_unique<CompiledTemplate>();
  compiled->perNode.resize(nodes_.size());
  compiled->sharedNames.resize(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const std::string& name = nodes_[i].name;
    // The capacity of an empty string is what fits without the heap, so only longer names get a
    // shared copy.
    if (name.size() > std::string().capacity()) compiled->sharedNames[i] = std::make_shared<const std::string>(name);
  }
  TemplateCompileContext cc;
  cc.tmpl = this;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    for (const ComponentData& data : nodes_[i].components) {
      CompiledComponent c;
      c.type = ComponentRegistry::Find(data.type);
      c.enabled = data.enabled;
      const std::string where = " on node " + nodes_[i].name;
      if (!c.type) {
        Log::Error("template " + name_ + ": unknown component type " + data.type + where);
        return false;
      }
      // json objects iterate in sorted key order, so this is also the order in which a component's
      // fields are set, whatever order the template writes them in.
      for (const auto& [fieldName, value] : data.fields->items()) {
        const ComponentField* field = c.type->FindField(fieldName);
        if (!field) {
          Log::Error("template " + name_ + ": " + data.type + " has no field " + fieldName + where);
          return false;
        }
        std::optional<FieldBinder> binder = field->compile(value, cc);
        if (!binder) {
          Log::Error("template " + name_ + ": field " + data.type + "." + fieldName + where + ": " + cc.error);
          return false;
        }
        c.binders.push_back(std::move(*binder));
      }
      compiled->perNode[i].push_back(std::move(c));
    }
  }
  compiled_ = std::move(compiled);
  return true;
}

// Wraps the real build to reuse its working lists. Clearing them keeps their memory for the next
// copy, while no pointer to this copy's nodes or components is left behind.
bool Template::Build(Node* parent, std::shared_ptr<Node>& root) {
  // Taking the context leaves the slot empty, so a copy made from within this build finds null and
  // makes its own. Whichever finishes first refills the slot; the other context is freed.
  std::unique_ptr<TemplateInstanceContext> context = std::move(compiled_->spareContext);
  if (!context) context = std::make_unique<TemplateInstanceContext>();
  bool built = Build(parent, root, *context);
  context->nodes.clear();
  for (auto& list : context->components) list.clear();
  context->error.clear();
  if (compiled_ && !compiled_->spareContext) compiled_->spareContext = std::move(context);
  return built;
}

// Works in three passes, because a field may refer to any node or component of the copy, including
// later ones. On failure root may already be set, and the caller must destroy it.
bool Template::Build(Node* parent, std::shared_ptr<Node>& root, TemplateInstanceContext& ic) {
  ic.nodes.assign(nodes_.size(), nullptr);
  ic.components.resize(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const NodeData& d = nodes_[i];
    // The parent's entry is already filled, since parents come before children in the list.
    Node* under = d.parent < 0 ? parent : ic.nodes[static_cast<size_t>(d.parent)];
    const std::shared_ptr<const std::string>& sharedName = compiled_->sharedNames[i];
    std::shared_ptr<Node> node = sharedName ? Node::Create(sharedName, under) : Node::Create(d.name, under);
    // root is handed out at once so that the caller can destroy a half-built copy, even after an
    // exception. The root is switched off whatever the template says; Instantiate applies its own
    // setting at the end.
    if (i == 0) {
      root = node;
      node->SetActive(false);
    } else if (!d.active) {
      node->SetActive(false);
    }
    node->SetAnchors(d.anchorMin, d.anchorMax);
    node->SetPivot(d.pivot);
    node->SetSizeDelta(d.sizeDelta);
    node->SetAnchoredPosition(d.anchoredPosition);
    node->SetLocalScale(d.scale);
    node->SetLocalRotation(d.rotation);
    ic.nodes[i] = node.get();
  }
  // Each component gets the same position in the context as in perNode, which the field pass below
  // uses to pair binders with components.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    for (const CompiledComponent& c : compiled_->perNode[i]) {
      Component* made = c.type->create(*ic.nodes[i]);
      if (!c.enabled) made->SetEnabled(false);
      ic.components[i].push_back(made);
    }
  }
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const auto& comps = compiled_->perNode[i];
    for (size_t k = 0; k < comps.size(); ++k) {
      for (const FieldBinder& bind : comps[k].binders) {
        if (!bind(*ic.components[i][k], ic)) {
          Log::Error("template " + name_ + ": " + comps[k].type->name + " on node " + nodes_[i].name + ": " + ic.error);
          return false;
        }
      }
    }
  }
  return true;
}

// Returns null on failure, after logging the reason unless the template has no nodes. The first
// call compiles, so an unknown type or a bad field shows up here and not in Parse.
std::shared_ptr<Node> Template::Instantiate(Node* parent) {
  if (released_) {
    Log::Error("template " + name_ + " was unloaded and cannot be instantiated");
    return nullptr;
  }
  if (nodes_.empty()) return nullptr;
  if (!compiled_ && !Compile()) return nullptr;
  // A destroyed parent counts as none: the copy is still made, without a parent.
  if (parent && parent->IsDestroyed()) parent = nullptr;

  // The copy is built inactive, so no component wakes up before every field is set; a failure
  // on the way leaves an inactive copy that is destroyed at the end of the frame.
  std::shared_ptr<Node> root;
  try {
    if (!Build(parent, root)) {
      if (root) root->Destroy();
      return nullptr;
    }
  } catch (const std::exception& e) {
    Log::Error("template " + name_ + " failed to instantiate: " + e.what());
    if (root) root->Destroy();
    return nullptr;
  }
  // Activation comes last, once all fields are set. A root marked inactive in the template is
  // returned inactive for the caller to switch on.
  if (nodes_[0].active) root->SetActive(true);
  return root;
}

}  // namespace Engine
