/*
 * Takes prefab JSON through the life of a Template: Parse checks the document's shape, Link
 * fetches the assets it names, and Instantiate builds nodes, fills component fields and lets
 * components wake. The fixture registers Label and Panel, whose registered names are the keys used
 * in the JSON. The earlier tests link by hand with the fixture's picture; the later ones load
 * templates from bundles, where loading also links against other open bundles. The order matters,
 * because a template naming an asset cannot be instantiated before it is linked.
 */
#include "engine/asset/Template.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "engine/app/App.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetTypes.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/task/Scheduler.h"
#include "support/Workers.h"

using namespace Engine;

namespace {

struct Picture {
  std::string name;
};

// The gap at 1 is deliberate for the test: the JSON gives 2, which is Angry by value but would be
// out of range as a position in the list.
enum class Mood { Calm = 0, Angry = 2 };

struct Label : Component {
  std::string text;
};

// Has one field for each kind of value the registry is asked to bind, so a single instantiation
// covers them all.
struct Panel : Component {
  int count = 0;
  int64_t big = 0;
  uint8_t small = 0;
  float speed = 0;
  bool flag = false;
  Mood mood = Mood::Calm;
  std::string title;
  Vec2 size;
  Vec3 offset;
  Color tint;
  Ref<Node> target;
  Ref<Label> label;
  Ref<Component> anyComponent;
  std::vector<Ref<Label>> labels;
  std::vector<int> numbers;
  std::shared_ptr<Picture> picture;
  // Noted inside Awake, because by the time Instantiate returns the fields are set either way and
  // the order could no longer be seen.
  bool labelBoundAtAwake = false;
  int awakes = 0;
  void Awake() override {
    ++awakes;
    // The pointer is tested before it is followed, as label is unbound in some tests. Asking for
    // the text as well shows that the Label on the child node had its own fields set before the
    // root's Panel woke.
    labelBoundAtAwake = label.Get() != nullptr && label->text == "hi";
  }
  // The prefix shows that the value came through this setter and was not written straight into the
  // member.
  void SetTitle(const std::string& t) { title = "set:" + t; }
};

// Node paths inside are relative to the root, so "Body/Hidden" is a grandchild. Some values sit at
// limits: 9000000000 does not fit in 32 bits, and 255 is the largest uint8_t. The text ends with
// its last brace and nothing after it, which the prefix test needs, since cutting off only
// trailing space would leave a valid document.
const char* kPanel = R"({
  "version": 1,
  "root": {
    "name": "Panel",
    "position": [10, 20],
    "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1], "sizeDelta": [-4, -6],
    "scale": [2, 3], "rotation": 45,
    "components": [
      {"type": "Panel", "fields": {
        "count": 7, "big": 9000000000, "small": 255, "speed": 1.5, "flag": true, "mood": 2,
        "title": "你好", "size": [3, 4], "offset": [1, 2, 3], "tint": "#FF000080",
        "target": {"node": "Body/Hidden"},
        "label": {"node": "Body", "component": "Label"},
        "anyComponent": {"node": "Body"},
        "labels": [{"node": "Body"}, {"node": "Body/Hidden"}, null],
        "numbers": [1, 2, 3],
        "picture": {"asset": "Assets/Pellmont/Res/Sprite/P.png"}
      }}
    ],
    "children": [
      {"name": "Body", "components": [{"type": "Label", "fields": {"text": "hi"}}],
       "children": [
         {"name": "Hidden", "active": false, "components": [{"type": "Label", "enabled": false}]}
       ]}
    ]
  }
})";

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ComponentRegistry::Register<Label>("Label").Field("text", &Label::text);
    // The strings are the JSON keys, and a key not listed here makes Instantiate fail. The title
    // goes through a setter, while the other keys are bound to the members themselves.
    ComponentRegistry::Register<Panel>("Panel")
        .Field("count", &Panel::count)
        .Field("big", &Panel::big)
        .Field("small", &Panel::small)
        .Field("speed", &Panel::speed)
        .Field("flag", &Panel::flag)
        .Field("mood", &Panel::mood)
        .Property("title", &Panel::SetTitle)
        .Field("size", &Panel::size)
        .Field("offset", &Panel::offset)
        .Field("tint", &Panel::tint)
        .Field("target", &Panel::target)
        .Field("label", &Panel::label)
        .Field("anyComponent", &Panel::anyComponent)
        .Field("labels", &Panel::labels)
        .Field("numbers", &Panel::numbers)
        .Field("picture", &Panel::picture);
    picture = std::make_shared<Picture>(Picture{"P"});
  }

  // Gives null when parsing fails, so callers assert on the result. The link callback knows a
  // single path and answers any other with an empty AssetObject.
  std::shared_ptr<Template> Linked(const std::string& json) {
    auto t = Template::Parse(json, "Test.prefab");
    if (!t) return nullptr;
    t->Link([this](const std::string& path) {
      return path == "Assets/Pellmont/Res/Sprite/P.png" ? AssetObject::Of(picture) : AssetObject();
    });
    return t;
  }

  size_t LiveRoots() {
    // Destroyed nodes wait in the scene until a flush, so without this a copy that was rolled back
    // would still be counted as a root.
    app.GetScene().FlushDestroy();
    return app.GetScene().Roots().size();
  }

  App app;
  std::shared_ptr<Picture> picture;
};

}  // namespace

TEST_F(TemplateTest, InstantiateBuildsTheTreeWithTransformsAndFields) {
  auto t = Linked(kPanel);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->AssetPaths(), std::vector<std::string>{"Assets/Pellmont/Res/Sprite/P.png"});
  auto root = t->Instantiate();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Name(), "Panel");
  EXPECT_TRUE(root->ActiveSelf());
  // The JSON gives two numbers, and the missing z becomes 0, while for scale it becomes 1.
  EXPECT_EQ(root->AnchoredPosition(), Vec3(10, 20, 0));
  EXPECT_EQ(root->AnchorMax(), Vec2(1, 1));
  EXPECT_EQ(root->Pivot(), Vec2(0, 1));
  EXPECT_EQ(root->SizeDelta(), Vec2(-4, -6));
  EXPECT_EQ(root->LocalScale(), Vec3(2, 3, 1)) << "a missing z scale is 1";
  EXPECT_FLOAT_EQ(root->LocalRotation(), 45);

  auto* panel = root->GetComponent<Panel>();
  ASSERT_TRUE(panel);
  Node* body = root->Find("Body");
  Node* hidden = root->Find("Body/Hidden");
  ASSERT_TRUE(body && hidden);
  EXPECT_EQ(panel->count, 7);
  EXPECT_EQ(panel->big, 9000000000LL);
  EXPECT_EQ(panel->small, 255);
  EXPECT_FLOAT_EQ(panel->speed, 1.5f);
  EXPECT_TRUE(panel->flag);
  EXPECT_EQ(panel->mood, Mood::Angry);
  EXPECT_EQ(panel->title, "set:你好");
  EXPECT_EQ(panel->size, Vec2(3, 4));
  EXPECT_EQ(panel->offset, Vec3(1, 2, 3));
  // The digits are read as red, green, blue, alpha: FF is 255 and 80 is 128.
  EXPECT_EQ(panel->tint, Color::RGBA8(255, 0, 0, 128));
  EXPECT_EQ(panel->target.Get(), hidden);
  EXPECT_EQ(panel->label.Get(), body->GetComponent<Label>());
  // The JSON names only the node here, so the component is picked by the field's type. Label is
  // the only component on Body, and any component fits Ref<Component>.
  EXPECT_EQ(panel->anyComponent.Get(), body->GetComponent<Label>());
  ASSERT_EQ(panel->labels.size(), 3u);
  EXPECT_EQ(panel->labels[0].Get(), body->GetComponent<Label>());
  // The node is inactive and its Label disabled, yet the reference still finds it.
  EXPECT_EQ(panel->labels[1].Get(), hidden->GetComponent<Label>());
  // A null in the list keeps its place as an empty reference, which is why the size is 3.
  EXPECT_EQ(panel->labels[2].Get(), nullptr);
  EXPECT_EQ(panel->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(panel->picture, picture);

  EXPECT_FALSE(hidden->ActiveSelf());
  // Enabled is the component's own switch, set from the JSON separately from the active state of
  // its node.
  EXPECT_FALSE(hidden->GetComponent<Label>()->Enabled());
  EXPECT_EQ(panel->awakes, 1);
  EXPECT_TRUE(panel->labelBoundAtAwake) << "fields are bound before Awake runs";
}

// Both copies hold nodes with the same names under one parent, so a path must be resolved from the
// root of its own copy. A search from the parent could hand the second copy the first one's nodes.
TEST_F(TemplateTest, EachCopyReferencesItsOwnNodes) {
  auto t = Linked(kPanel);
  ASSERT_TRUE(t);
  auto parent = Node::Create("Parent");
  auto a = t->Instantiate(parent.get());
  auto b = t->Instantiate(parent.get());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Parent(), parent.get());
  EXPECT_EQ(parent->ChildCount(), 2u);
  EXPECT_EQ(a->GetComponent<Panel>()->target.Get(), a->Find("Body/Hidden"));
  EXPECT_EQ(b->GetComponent<Panel>()->target.Get(), b->Find("Body/Hidden"));
}

TEST_F(TemplateTest, CopiesKeepTheirLongNamesAndEachRenamesOnItsOwn) {
  // The names have 28 and 26 characters, more than common std::string implementations keep inside
  // the object, so a copy that shared name storage with its template would show when one of them
  // is renamed.
  auto t = Linked(R"({"version": 1, "root": {"name": "AFlyingTextOfTheBattleScreen",
      "children": [{"name": "TheLabelThatShowsTheAmount", "components": [{"type": "Label"}]}]}})");
  ASSERT_TRUE(t);
  auto a = t->Instantiate();
  auto b = t->Instantiate();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Name(), "AFlyingTextOfTheBattleScreen");
  ASSERT_TRUE(a->Find("TheLabelThatShowsTheAmount"));
  EXPECT_EQ(a->FindDeep("TheLabelThatShowsTheAmount"), a->Find("TheLabelThatShowsTheAmount"));
  a->SetName("Renamed");
  a->Find("TheLabelThatShowsTheAmount")->SetName("AnotherLongNameForTheLabelNode");
  EXPECT_EQ(a->Name(), "Renamed");
  // Find must go by the new name after a rename, not by the one the template gave.
  EXPECT_TRUE(a->Find("AnotherLongNameForTheLabelNode"));
  EXPECT_EQ(b->Name(), "AFlyingTextOfTheBattleScreen");
  ASSERT_TRUE(b->Find("TheLabelThatShowsTheAmount"));
  EXPECT_EQ(b->Find("TheLabelThatShowsTheAmount")->Path(), "AFlyingTextOfTheBattleScreen/TheLabelThatShowsTheAmount");
  // Node 1 is the child, as the root comes first in the list. The template keeps its own name
  // although a copy was renamed.
  EXPECT_EQ(t->Nodes()[1].name, "TheLabelThatShowsTheAmount");
  // A copy made after the renames must still start from the template's names.
  auto c = t->Instantiate();
  ASSERT_TRUE(c && c->Find("TheLabelThatShowsTheAmount"));
  EXPECT_EQ(c->Name(), "AFlyingTextOfTheBattleScreen");
}

TEST_F(TemplateTest, InactiveRootStaysAsleepUntilActivated) {
  auto t = Linked(R"({"version": 1, "root": {"name": "R", "active": false,
      "components": [{"type": "Panel", "fields": {"count": 1}}]}})");
  ASSERT_TRUE(t);
  auto root = t->Instantiate();
  ASSERT_TRUE(root);
  EXPECT_FALSE(root->ActiveSelf());
  // The component exists and can be fetched, but Awake waits until its node becomes active.
  EXPECT_EQ(root->GetComponent<Panel>()->awakes, 0);
  root->SetActive(true);
  EXPECT_EQ(root->GetComponent<Panel>()->awakes, 1);
}

TEST_F(TemplateTest, BrokenTemplatesGiveNothingAndOneErrorLine) {
  struct Case {
    const char* what;
    const char* components;
    const char* reason;
  };
  // Each of these documents is well formed, so Parse accepts it and the fault shows only in
  // Instantiate. An empty node path means the root itself, which holds just a Panel: asking there
  // for a Label finds none, and asking for a Panel finds one that a Ref<Label> cannot take. The
  // value 256 is one more than a uint8_t holds. The asset case fails because this template is
  // never linked.
  const std::vector<Case> cases = {
      {"unknown type", R"([{"type": "Nope"}])", "unknown component type Nope"},
      {"unknown field", R"([{"type": "Label", "fields": {"colour": 1}}])", "has no field colour"},
      {"wrong value", R"([{"type": "Panel", "fields": {"count": "seven"}}])", "expected a whole number"},
      {"out of range", R"([{"type": "Panel", "fields": {"small": 256}}])", "expected a whole number"},
      {"bad colour", R"([{"type": "Panel", "fields": {"tint": "#12"}}])", "expected a colour"},
      {"broken node path", R"([{"type": "Panel", "fields": {"target": {"node": "Nowhere"}}}])", "no node at path"},
      {"component not there", R"([{"type": "Panel", "fields": {"label": {"node": "", "component": "Label"}}}])",
       "no component Label"},
      {"component of another type", R"([{"type": "Panel", "fields": {"label": {"node": "", "component": "Panel"}}}])",
       "not of the field's type"},
      {"no component of the type", R"([{"type": "Panel", "fields": {"label": {"node": ""}}}])",
       "not of the field's type"},
      {"asset not linked", R"([{"type": "Panel", "fields": {"picture": {"asset": "Assets/x.png"}}}])", "is not loaded"},
  };
  for (const Case& c : cases) {
    auto t = Template::Parse(
        std::string(R"({"version": 1, "root": {"name": "R", "components": )") + c.components + "}}", "Bad.prefab");
    ASSERT_TRUE(t) << c.what;
    // Taken anew for each case, so the later comparison sees only what this one attempt left in
    // the scene.
    size_t before = LiveRoots();
    LogCapture log;
    EXPECT_FALSE(t->Instantiate()) << c.what;
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << c.what;
    EXPECT_TRUE(log.Contains(c.reason, LogLevel::Error))
        << c.what << ": " << (log.Lines().empty() ? "" : log.Lines()[0].text);
    // The count is taken after the null result: nodes built before the fault was met must have
    // been destroyed again.
    EXPECT_EQ(LiveRoots(), before) << c.what << ": no half-built copy is left behind";
  }
}

TEST_F(TemplateTest, MalformedDocumentsAreRefusedWithOneErrorLine) {
  // These fail in Parse, before any registry is asked: type L is registered nowhere, but the lines
  // naming it are refused for their shape. The last case nests 40 closed lists, valid JSON that is
  // refused only for its depth.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"not JSON", "{"},
      {"not an object", "[1]"},
      {"no version", R"({"root": {"name": "R"}})"},
      {"other version", R"({"version": 2, "root": {"name": "R"}})"},
      {"no root", R"({"version": 1})"},
      {"unnamed node", R"({"version": 1, "root": {}})"},
      {"slash in a name", R"({"version": 1, "root": {"name": "a/b"}})"},
      {"unknown node key", R"({"version": 1, "root": {"name": "R", "colour": 1}})"},
      {"bad position", R"({"version": 1, "root": {"name": "R", "position": [1]}})"},
      {"children not a list", R"({"version": 1, "root": {"name": "R", "children": {}}})"},
      {"component without type", R"({"version": 1, "root": {"name": "R", "components": [{}]}})"},
      {"fields not an object", R"({"version": 1, "root": {"name": "R", "components": [{"type": "L", "fields": 1}]}})"},
      {"too deep",
       [] {
         std::string s = R"({"version": 1, "root": )";
         // Opens MaxDepth + 1 nodes and puts a leaf inside the innermost, going past the limit.
         // The loop after it closes the same number, so depth is the only thing wrong with the
         // text.
         for (int i = 0; i < Template::MaxDepth + 1; ++i) s += R"({"name": "n", "children": [)";
         s += R"({"name": "leaf"})";
         for (int i = 0; i < Template::MaxDepth + 1; ++i) s += "]}";
         return s + "}";
       }()},
      {"field value too deep",
       std::string(R"({"version": 1, "root": {"name": "R", "components": [{"type": "L", "fields": {"f": )") +
           std::string(40, '[') + std::string(40, ']') + "}}]}}"},
  };
  for (const auto& [what, json] : cases) {
    LogCapture log;
    EXPECT_FALSE(Template::Parse(json, "Bad.prefab")) << what;
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << what;
  }
}

TEST_F(TemplateTest, EveryProperPrefixIsRefusedWithOneErrorLine) {
  const std::string full = kPanel;
  // Shows first that the whole text is accepted, so each refusal below is due to the cut alone.
  ASSERT_TRUE(Template::Parse(full, "Full.prefab"));
  for (size_t n = 0; n < full.size(); ++n) {
    LogCapture log;
    // The view is cut without a terminating zero, and the rest of the text still follows it in
    // memory, so the parser has to stop at the given length.
    EXPECT_FALSE(Template::Parse(std::string_view(full).substr(0, n), "Prefix.prefab")) << n;
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << n;
  }
}

TEST_F(TemplateTest, AnAssetThatCannotBeHadLeavesItsFieldEmptyAndTheRestOfTheCopyWhole) {
  auto t = Template::Parse(kPanel, "Test.prefab");
  ASSERT_TRUE(t);
  LogCapture log;
  // Linking asks for the picture and is told there is none. That answer is remembered, which
  // separates this template from one that was never linked.
  t->Link([](const std::string&) { return AssetObject(); });
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Assets/Pellmont/Res/Sprite/P.png, which no open bundle holds", LogLevel::Error));
  auto root = t->Instantiate();
  ASSERT_TRUE(root);
  Panel* panel = root->GetComponent<Panel>();
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->picture);
  EXPECT_EQ(panel->count, 7);
  // The missing picture does not disturb the other bindings or their order before Awake.
  EXPECT_TRUE(panel->labelBoundAtAwake);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << "instantiating adds no line";

  // A template that was never linked still refuses a field naming an asset.
  auto unlinked = Template::Parse(kPanel, "Unlinked.prefab");
  LogCapture refused;
  // Here nobody has tried to fetch the asset, so leaving the field empty would hide a missed step,
  // and the whole copy is refused.
  EXPECT_FALSE(unlinked->Instantiate());
  EXPECT_TRUE(refused.Contains("is not loaded", LogLevel::Error));
}

TEST_F(TemplateTest, APictureThatDoesNotDecodeIsReportedOnceByItsBundleAndTheTemplateStillLoads) {
  // Static, so the decoder can use it without a capture, and atomic, as an asynchronous load may
  // decode on a worker. A static keeps its value when the test is repeated in one process, hence
  // the reset that follows.
  static std::atomic<int> decodes{0};
  decodes = 0;
  AssetTypes::Register<Picture>("picture", "picture",
                                [](std::span<const uint8_t> b, const std::string& name) -> std::shared_ptr<Picture> {
                                  ++decodes;
                                  // Only bytes starting with 'P' count as a picture, so the 'X'
                                  // stored below is found in its bundle and then fails to decode.
                                  if (b.empty() || b[0] != 'P') {
                                    Log::Error("picture " + name + " is not a picture");
                                    return nullptr;
                                  }
                                  return std::make_shared<Picture>(Picture{std::string(b.begin(), b.end())});
                                });
  BundleWriter pictures;
  pictures.Add("Assets/Pellmont/Res/Sprite/P.png", "picture", {'X'});
  BundleWriter prefabs;
  std::string json = kPanel;
  // Two templates with the same text link to the same picture, which gives the bundle a second
  // chance to decode or report it again.
  for (const char* name : {"A", "B"}) {
    prefabs.Add(std::string("Assets/Pellmont/Res/Prefabs/") + name + ".prefab", "template",
                std::vector<uint8_t>(json.begin(), json.end()));
  }
  // Opened before a template is loaded, because linking looks for the picture among the bundles
  // open at that time.
  auto pictureBundle = AssetBundle::LoadFromMemory(*pictures.Build(), "bad_pictures");
  auto prefabBundle = AssetBundle::LoadFromMemory(*prefabs.Build(), "bad_prefabs");
  ASSERT_TRUE(pictureBundle && prefabBundle);

  LogCapture log;
  Task<std::shared_ptr<Template>> loading =
      prefabBundle->LoadAssetAsync<Template>("Assets/Pellmont/Res/Prefabs/A.prefab");
  // Steps the app until the task is done, since the load needs both worker threads and the main
  // loop to finish. Result is read only afterwards.
  ASSERT_TRUE(TestSupport::StepUntilWorkersDone(app, [&] { return loading.IsCompleted(); }));
  // The first template came through the asynchronous load, the second comes through the
  // synchronous one, so both ways must honour the remembered failure.
  std::vector<std::shared_ptr<Template>> loaded = {
      loading.Result(), prefabBundle->LoadAsset<Template>("Assets/Pellmont/Res/Prefabs/B.prefab")};
  for (const auto& t : loaded) {
    ASSERT_TRUE(t);
    auto root = t->Instantiate();
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->GetComponent<Panel>()->picture);
    EXPECT_EQ(root->GetComponent<Panel>()->title, "set:你好");
  }
  EXPECT_EQ(decodes, 1) << "the picture is decoded once, not again at each link";
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("picture Assets/Pellmont/Res/Sprite/P.png is not a picture", LogLevel::Error));
  EXPECT_FALSE(log.Contains("no open bundle holds")) << "the cause is the decode, not a missing bundle";
  // This fixture has no TearDown, so each test closes its own bundles. One left open could supply
  // the same picture path to a later test.
  prefabBundle->Unload(true);
  pictureBundle->Unload(true);
}

TEST_F(TemplateTest, TemplateFromABundleResolvesAssetsOfOtherOpenBundlesAndDiesWithItsBundle) {
  // Accepts any bytes, unlike the decoder of the test before it. Each test that loads pictures
  // from a bundle registers the decoder it needs.
  AssetTypes::Register<Picture>("picture", "picture", [](std::span<const uint8_t> b, const std::string&) {
    return std::make_shared<Picture>(Picture{std::string(b.begin(), b.end())});
  });
  BundleWriter pictures;
  pictures.Add("Assets/Pellmont/Res/Sprite/P.png", "picture", {'P', '!'});
  BundleWriter prefabs;
  std::string json = kPanel;
  prefabs.Add("Assets/Pellmont/Res/Prefabs/Panel.prefab", "template", std::vector<uint8_t>(json.begin(), json.end()));
  auto pictureBundle = AssetBundle::LoadFromMemory(*pictures.Build(), "pictures");
  auto prefabBundle = AssetBundle::LoadFromMemory(*prefabs.Build(), "prefabs");
  ASSERT_TRUE(pictureBundle && prefabBundle);

  auto t = prefabBundle->LoadAsset<Template>("Assets/Pellmont/Res/Prefabs/Panel.prefab");
  ASSERT_TRUE(t);
  auto root = t->Instantiate();
  ASSERT_TRUE(root);
  // The picture lives in the other bundle, and its two bytes became the name.
  EXPECT_EQ(root->GetComponent<Panel>()->picture->name, "P!");

  prefabBundle->Unload(true);
  LogCapture log;
  // The caller still holds the template, but unloading its bundle with the objects has ended its
  // use, so it refuses with an error.
  EXPECT_FALSE(t->Instantiate());
  EXPECT_TRUE(log.Contains("was unloaded", LogLevel::Error));
  EXPECT_TRUE(root->GetComponent<Panel>()) << "copies made earlier live on";

  // Closed before the template is loaded again, so that no open bundle can supply the picture this
  // time.
  pictureBundle->Unload(true);
  auto again = AssetBundle::LoadFromMemory(*prefabs.Build(), "prefabs");
  LogCapture missing;
  auto without = again->LoadAsset<Template>("Assets/Pellmont/Res/Prefabs/Panel.prefab");
  ASSERT_TRUE(without) << "without its dependency open, the template loads without the picture";
  EXPECT_FALSE(without->LinkedAsset("Assets/Pellmont/Res/Sprite/P.png"));
  EXPECT_EQ(missing.CountLevel(LogLevel::Error), 1);
  EXPECT_TRUE(missing.Contains("which no open bundle holds", LogLevel::Error));
  again->Unload(true);
}

TEST_F(TemplateTest, AnAsynchronousLoadDecodesTheNamedPicturesOnWorkersBeforeLinking) {
  // Which thread decoded each picture.
  static std::mutex mutex;
  static std::map<std::string, bool> onMain;
  // The map outlives a single run of the test, so old entries are dropped before counting.
  onMain.clear();
  AssetTypes::Register<Picture>("picture", "picture", [](std::span<const uint8_t> b, const std::string& name) {
    std::lock_guard lock(mutex);
    onMain[name] = Scheduler::OnMainThread();
    return std::make_shared<Picture>(Picture{std::string(b.begin(), b.end())});
  });
  const auto path = [](int i) { return "Assets/Pellmont/Res/Sprite/P" + std::to_string(i) + ".png"; };
  BundleWriter pictures;
  std::string fields;
  // Writes the keys p0, p1 and p2, each naming one picture. Panel registers no such fields, which
  // does no harm while the template is only loaded and linked; instantiating it would fail.
  for (int i = 0; i < 3; ++i) {
    pictures.Add(path(i), "picture", {'P', static_cast<uint8_t>('0' + i)});
    // The comma goes in front of each entry except the first, which keeps the joined text valid
    // JSON.
    fields += std::string(i ? ", " : "") + R"("p)" + std::to_string(i) + R"(": {"asset": ")" + path(i) + R"("})";
  }
  std::string json =
      R"({"version": 1, "root": {"name": "Three", "components": [{"type": "Panel", "fields": {)" + fields + "}}]}}";
  BundleWriter prefabs;
  prefabs.Add("Assets/Pellmont/Res/Prefabs/Three.prefab", "template", std::vector<uint8_t>(json.begin(), json.end()));
  auto pictureBundle = AssetBundle::LoadFromMemory(*pictures.Build(), "three_pictures");
  auto prefabBundle = AssetBundle::LoadFromMemory(*prefabs.Build(), "three_prefabs");
  ASSERT_TRUE(pictureBundle && prefabBundle);

  Task<std::shared_ptr<Template>> loading =
      prefabBundle->LoadAssetAsync<Template>("Assets/Pellmont/Res/Prefabs/Three.prefab");
  ASSERT_TRUE(TestSupport::StepUntilWorkersDone(app, [&] { return loading.IsCompleted(); }));
  std::shared_ptr<Template> t = loading.Result();
  ASSERT_TRUE(t);
  // Must come before the loop: reading the map with [] adds a missing path as false, which would
  // pass for a decode on a worker.
  ASSERT_EQ(onMain.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(path(i));
    EXPECT_FALSE(onMain[path(i)]) << "decoded on a worker";
    auto picture = t->LinkedAsset(path(i)).As<Picture>();
    ASSERT_TRUE(picture);
    // Picture i was stored as 'P' and the digit i, so each path must lead to its own bytes and not
    // to a neighbour's.
    EXPECT_EQ(picture->name, "P" + std::to_string(i));
  }
  prefabBundle->Unload(true);
  pictureBundle->Unload(true);
}

TEST_F(TemplateTest, TemplatesThatNameEachOtherInACycleLoadWithoutTheLinkThatClosesIt) {
  // Templates are outside input (the update copy comes from a server): one that names itself, or
  // two that name each other across bundles, must not recurse for ever. The link that would close
  // the cycle is refused, and its field stays empty.
  const auto naming = [](const std::string& name, const std::string& path) {
    // Puts the path under "picture" although it names a template. Linking goes by path, and these
    // templates are never instantiated, so the field's type is not tested.
    return R"({"version": 1, "root": {"name": ")" + name +
           R"(", "components": [{"type": "Panel", "fields": {"picture": {"asset": ")" + path + R"("}}}]}})";
  };
  const std::string self = "Assets/Pellmont/Res/Prefabs/Self.prefab";
  const std::string a = "Assets/Pellmont/Res/Prefabs/A.prefab";
  const std::string b = "Assets/Pellmont/Res/Prefabs2/B.prefab";
  const auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  BundleWriter one;
  // The first entry names itself. The next names a template in the second bundle, which names it
  // back, so that cycle crosses bundles.
  one.Add(self, "template", bytes(naming("Self", self)));
  one.Add(a, "template", bytes(naming("A", b)));
  BundleWriter two;
  two.Add(b, "template", bytes(naming("B", a)));
  auto first = AssetBundle::LoadFromMemory(*one.Build(), "cycle_one");
  // Both bundles are open before anything is loaded, so a link left empty below is due to the
  // cycle and not to an absent bundle.
  auto second = AssetBundle::LoadFromMemory(*two.Build(), "cycle_two");
  ASSERT_TRUE(first && second);

  {
    LogCapture log;
    // The template naming itself is loaded asynchronously and the pair further down synchronously,
    // so both ways of loading meet a cycle.
    Task<std::shared_ptr<Template>> loading = first->LoadAssetAsync<Template>(self);
    ASSERT_TRUE(TestSupport::StepUntilWorkersDone(app, [&] { return loading.IsCompleted(); }));
    ASSERT_TRUE(loading.Result());
    EXPECT_TRUE(loading.Result()->IsMissing(self));
    EXPECT_TRUE(log.Contains("names itself", LogLevel::Error));
  }
  LogCapture log;
  auto t = first->LoadAsset<Template>(a);
  ASSERT_TRUE(t);
  // Loading A brings in B, so this link holds. B then asks for A while A is still being loaded,
  // and that one link is refused and marked missing.
  auto named = t->LinkedAsset(b).As<Template>();
  ASSERT_TRUE(named);
  EXPECT_TRUE(named->IsMissing(a));
  EXPECT_TRUE(log.Contains("names itself", LogLevel::Error));
  first->Unload(true);
  second->Unload(true);
}

TEST_F(TemplateTest, ALongChainOfTemplatesNamingTheNextIsCutWhereItNestsTooDeeply) {
  // Each template names the next one: a crafted bundle could nest them thousands deep and overflow
  // the stack; nesting past a small depth is refused.
  const int count = 100;
  const auto path = [](int i) { return "Assets/Pellmont/Res/Prefabs/T" + std::to_string(i) + ".prefab"; };
  BundleWriter chain;
  for (int i = 0; i < count; ++i) {
    // The last template names nothing, so the chain is finite and has no cycle: only its length
    // can cause a refusal.
    std::string fields = i + 1 < count ? R"("picture": {"asset": ")" + path(i + 1) + R"("})" : "";
    std::string json =
        R"({"version": 1, "root": {"name": "T", "components": [{"type": "Panel", "fields": {)" + fields + "}}]}}";
    chain.Add(path(i), "template", std::vector<uint8_t>(json.begin(), json.end()));
  }
  auto bundle = AssetBundle::LoadFromMemory(*chain.Build(), "chain");
  ASSERT_TRUE(bundle);
  LogCapture log;
  // Asking for the first template pulls in the next one through linking, and so on down the chain.
  auto t = bundle->LoadAsset<Template>(path(0));
  ASSERT_TRUE(t) << "it loads, cut where it nests too deeply";
  EXPECT_TRUE(log.Contains("nested too deeply", LogLevel::Error));
  int depth = 0;
  // Counts the templates that can be reached. The body raises depth before the step uses it, so
  // from T0 the walk follows the link to T1, then T2, until a link is empty. A chain that was not
  // cut would give 100.
  for (auto at = t; at; at = at->LinkedAsset(path(depth)).As<Template>()) ++depth;
  EXPECT_LT(depth, count);
  // Starts at T97, which leaves three templates, T97 to T99. The limit applies to how deep one
  // load nests, not to where in the chain it begins.
  EXPECT_TRUE(bundle->LoadAsset<Template>(path(count - 3))) << "a short chain loads";
  bundle->Unload(true);
}
