/*
 * Reduces the scene tree, the panel stack and the game's records to what a player needs to decide:
 * which screen takes presses, whether something is under way, and which shop cards can be used.
 * Phase flags and shop cards are reached through GameUI::instance, so without a live game screen
 * they read as zero or empty. Fingerprint combines the visible tree, the flags and the records to
 * show whether anything changed, while RunProgress hashes only the run, level and turn.
 */
#include "Bot/Look.h"

#include <typeindex>

#include "Game/Board/GameUI.h"
#include "Game/Effects/ToastManager.h"
#include "Game/Panels/AdvConfirmUI.h"
#include "Game/Panels/AdvUI.h"
#include "Game/Panels/CharacterUI.h"
#include "Game/Panels/RelicUI.h"
#include "Game/Panels/ResultUI.h"
#include "Game/Panels/SaleUI.h"
#include "Game/Panels/SetupUI.h"
#include "Game/Panels/StartUI.h"
#include "Game/Relics/SelectRelicUI.h"
#include "Game/Shop/Shop.h"
#include "Game/Start/LoginUI.h"
#include "Game/State/GameLogic.h"
#include "Game/State/Matrix.h"
#include "Main/Main.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

namespace Veltrane::Bot {

using Engine::Node;

const char* ScreenName(Screen s) {
  switch (s) {
    case Screen::Loading:
      return "loading";
    case Screen::SignIn:
      return "sign-in";
    case Screen::SignInDialog:
      return "sign-in-dialog";
    case Screen::Leaderboard:
      return "leaderboard";
    case Screen::AdVideo:
      return "ad-video";
    case Screen::AdOffer:
      return "ad-offer";
    case Screen::AdOutcome:
      return "ad-outcome";
    case Screen::Result:
      return "result";
    case Screen::RelicChoice:
      return "relic-choice";
    case Screen::Intro:
      return "level-intro";
    case Screen::Sale:
      return "unit-detail";
    case Screen::Character:
      return "character-card";
    case Screen::Settings:
      return "settings";
    case Screen::RelicDetail:
      return "relic-detail";
    case Screen::Game:
      return "game";
    case Screen::OtherPanel:
      return "other-panel";
  }
  // Every enumerator returns above, so a new Screen needs its own case or it is reported as this.
  return "?";
}

namespace {

// The stand-ins' overlays are scene roots of their own, drawn over every panel.
Node* ActiveRoot(const char* name) {
  Engine::Scene* scene = Engine::Scene::Current();
  if (!scene) return nullptr;
  for (const auto& root : scene->Roots()) {
    // A root already asked to go is skipped, so a closing overlay stops counting at once, even
    // while it is still listed.
    if (root->Name() == name && root->ActiveInHierarchy() && !root->IsDestroyRequested()) return root.get();
  }
  return nullptr;
}

const UIPanelStack::Entry* TopEntry() {
  Main* main = Main::Instance();
  if (!main || !main->PanelStack || main->PanelStack->UIPanelDic.empty()) return nullptr;
  // The last entry in the dictionary's key order counts as the top. The pointer leads into the
  // container, so use it before the stack changes.
  return &main->PanelStack->UIPanelDic.rbegin()->second;
}

}  // namespace

Node* TopPanelNode() {
  const UIPanelStack::Entry* top = TopEntry();
  // An entry can outlast its panel; Get() then yields null and so does this function.
  Engine::Component* panel = top ? top->panel.Get() : nullptr;
  return panel ? panel->GetNode() : nullptr;
}

Screen Look() {
  // Overlays are tested before the stack because they cover it: with the ad overlay open above
  // AdvUI the answer is AdVideo, not AdOffer.
  if (ActiveRoot("SdkAdOverlay")) return Screen::AdVideo;
  if (ActiveRoot("SdkSignInDialog")) return Screen::SignInDialog;
  if (ActiveRoot("SdkLeaderboard")) return Screen::Leaderboard;
  const UIPanelStack::Entry* top = TopEntry();
  // A top entry whose panel is gone also reads as Loading; the entries below it are not consulted.
  if (!top || !top->panel.Get()) return Screen::Loading;
  // The comparison is by exact type, so a class derived from one of these panels would come out as
  // OtherPanel.
  const std::type_index t = top->type;
  if (t == typeid(LoginUI)) return Screen::SignIn;
  if (t == typeid(GameUI)) return Screen::Game;
  if (t == typeid(AdvUI)) return Screen::AdOffer;
  if (t == typeid(AdvConfirmUI)) return Screen::AdOutcome;
  if (t == typeid(ResultUI)) return Screen::Result;
  if (t == typeid(SelectRelicUI)) return Screen::RelicChoice;
  if (t == typeid(StartUI)) return Screen::Intro;
  if (t == typeid(SaleUI)) return Screen::Sale;
  if (t == typeid(CharacterUI)) return Screen::Character;
  if (t == typeid(SetupUI)) return Screen::Settings;
  if (t == typeid(RelicUI)) return Screen::RelicDetail;
  return Screen::OtherPanel;
}

Matrix* LiveMatrix() {
  // The matrix still belongs to the screen; callers borrow the pointer and must not keep it past
  // the screen's life.
  GameUI* screen = GameUI::instance.Get();
  return screen ? screen->matrix.get() : nullptr;
}

uint32_t MatrixBits() {
  Matrix* m = LiveMatrix();
  if (!m) return 0;
  // The position in this array is the bit number, and DescribeMatrix lists its names in the same
  // order, so change both together. With only IsBattle and IsTurnChange set, bits 2 and 9 give 4 +
  // 512 = 516, described as "isBattle turnChange".
  const bool flags[] = {m->IsAdv(),           m->isFreshShop,   m->IsBattle(),       m->IsDraging(),
                        m->IsPopup(),         m->IsEnemyTurn(), m->IsPassiveSkill(), m->IsBattleEnded(),
                        m->IsShowingResult(), m->IsTurnChange()};
  uint32_t bits = 0;
  for (size_t i = 0; i < std::size(flags); ++i) bits |= (flags[i] ? 1u : 0u) << i;
  return bits;
}

bool Busy() {
  Matrix* m = LiveMatrix();
  // Without a game screen nothing counts as under way, so a wait for "not busy" ends at once on
  // the sign-in screen.
  if (!m) return false;
  // The advert, popup, battle-ended and showing-result flags are left out: on their own they do
  // not make the game busy.
  if (m->IsBattle() || m->IsDraging() || m->IsEnemyTurn() || m->IsPassiveSkill() || m->isFreshShop) return true;
  // The change of turn also spans the level advance, whose relic choice waits for the player.
  return m->IsTurnChange() && Look() == Screen::Game;
}

std::string DescribeMatrix() {
  static const char* names[] = {"isAdv",       "isFreshShop",  "isBattle",      "isDraging",       "isPopup",
                                "isEnemyTurn", "passiveSkill", "isBattleEnded", "isShowingResult", "turnChange"};
  uint32_t bits = MatrixBits();
  std::string out;
  for (size_t i = 0; i < std::size(names); ++i) {
    if (bits & (1u << i)) out += (out.empty() ? "" : " ") + std::string(names[i]);
  }
  return out.empty() ? "none" : out;
}

Node* GameScreenNode() {
  GameUI* screen = GameUI::instance.Get();
  Node* n = screen ? screen->GetNode() : nullptr;
  return n && n->ActiveInHierarchy() ? n : nullptr;
}

std::vector<Node*> ShopCards() {
  std::vector<Node*> cards;
  Node* row = Driver::FindIn(GameScreenNode(), "Shop");
  // Without a "Shop" row the result is empty; with one it has exactly three entries, so an index
  // always matches its offer number.
  for (int i = 0; row && i < 3; ++i) {
    Node* card = nullptr;
    if (Node* anchor = Driver::FindIn(row, "Offer" + std::to_string(i))) {
      for (const auto& c : anchor->Children()) {
        // A replaced card may remain a child until its destruction takes effect; skipping it lets
        // the new card beside it be found.
        if (c->ActiveInHierarchy() && !c->IsDestroyRequested() && c->GetComponent<Shop>()) {
          card = c.get();
          break;
        }
      }
    }
    cards.push_back(card);
  }
  return cards;
}

const Shop* Card(const Node* card) { return card ? card->GetComponent<Shop>() : nullptr; }

bool CardOnSale(const Node* card) {
  const Shop* shop = Card(card);
  // A card being dragged is not on sale here, yet CardHoldsCopy can still be true for it, as that
  // test ignores dragging but asks for fromPool.
  return shop && !shop->IsBought() && !shop->IsDragging();
}

bool CardHoldsCopy(const Node* card) {
  const Shop* shop = Card(card);
  return shop && shop->fromPool && !shop->IsBought();
}

namespace {

// Each byte is xored in and then multiplied, so the order of the calls matters: the same values
// fed in another order give another hash.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Byte(uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  }
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) Byte(b[i]);
  }
  void Str(const std::string& s) {
    Bytes(s.data(), s.size());
    // The closing zero keeps neighbouring strings apart: without it "ab", "c" and "a", "bc" would
    // feed the same bytes.
    Byte(0);
  }
  template <class T>
  void Val(T v) {
    // Hashes the raw bytes, so pass only plain values without padding; stray padding could make
    // equal values hash differently.
    Bytes(&v, sizeof v);
  }
};

// A node's hash: its name, its labels and its children's hashes, summed, so that an order of
// siblings that changes (a view put back as the last child) does not count as a change.
uint64_t HashTree(const Node* n) {
  // Zero adds nothing to the parent's sum, so hiding a node and removing it look the same.
  if (!n->ActiveInHierarchy() || n->IsDestroyRequested()) return 0;
  if (n->Name() == ToastManager::CanvasName) return 0;  // refusals and feedback only
  Hasher h;
  h.Str(n->Name());
  // The publishing stand-in names a new account from the system's random device, so the nickname
  // its leaderboard rows show differs from run to run of one seed: the rows count, not the name.
  if (n->Name() == "Nickname") return h.h;
  for (const auto& c : n->Components()) {
    // Labels on disabled components are left out, so switching a Text off changes the hash.
    if (c->IsDestroyRequested() || !c->Enabled()) continue;
    const Engine::Component& component = *c;
    // The exact type test makes the static_cast valid; a class derived from Text is passed over.
    if (typeid(component) == typeid(Engine::Text)) h.Str(static_cast<const Engine::Text&>(component).GetText());
  }
  uint64_t children = 0;
  // The sum may wrap, which is well defined for unsigned values. Two identical children still add
  // up to twice their hash, where xor would cancel them out.
  for (const auto& child : n->Children()) children += HashTree(child.get());
  h.Val(children);
  return h.h;
}

// Unlike HashTree, this keeps sibling order and includes toasts, nicknames and labels of disabled
// components, so two dumps can differ where the fingerprints agree.
void Describe(std::string& out, const Node* n, int depth) {
  if (!n->ActiveInHierarchy() || n->IsDestroyRequested()) return;
  out += std::string(static_cast<size_t>(depth) * 2, ' ') + n->Name();
  for (const auto& c : n->Components()) {
    const Engine::Component& component = *c;
    if (typeid(component) == typeid(Engine::Text))
      out += " \"" + static_cast<const Engine::Text&>(component).GetText() + "\"";
  }
  out += "\n";
  for (const auto& child : n->Children()) Describe(out, child.get(), depth + 1);
}

}  // namespace

std::string DescribeTree() {
  std::string out;
  if (Engine::Scene* scene = Engine::Scene::Current()) {
    for (const auto& root : scene->Roots()) Describe(out, root.get(), 0);
  }
  return out;
}

uint64_t Fingerprint(Driver& driver) {
  Hasher h;
  if (Engine::Scene* scene = Engine::Scene::Current()) {
    uint64_t roots = 0;
    for (const auto& root : scene->Roots()) roots += HashTree(root.get());
    h.Val(roots);
  }
  h.Val(MatrixBits());
  GameLogic* logic = GameLogic::Instance();
  // A record that does not exist yet adds no bytes, so its creation changes the fingerprint too.
  if (const auto& p = logic->playerDB) {
    h.Val(p->Coin());
    h.Val(p->Health());
    h.Val(p->Shield());
    h.Val(p->LevelId);
    h.Val(p->TotalScore);
    h.Val(p->CurrentReviveCount);
    h.Val(p->RelicData.size());
    for (const auto& u : p->CircleData) {
      // An empty slot feeds -1 and then 0, so slots keep their places and moving a unit to another
      // slot changes the hash.
      h.Val(u ? static_cast<int>(u->oneUnit ? u->oneUnit->unitId : UnitId::None) : -1);
      h.Val(u ? u->star : 0);
    }
  }
  if (const auto& e = logic->enemyDB) {
    h.Val(e->LevelId);
    h.Val(e->Health());
  }
  if (const auto& g = logic->gameData) {
    h.Val(g->turn);
    h.Val(static_cast<int>(g->identity));
  }
  (void)driver;
  return h.h;
}

uint64_t RunProgress() {
  Hasher h;
  // The screen's address stands for the run and is never dereferenced. Addresses vary between
  // processes, so compare these numbers only within one. On the same screen and level, going from
  // turn 3 to 4 changes the result; opening a panel alone does not.
  h.Val(GameUI::instance.Weak().lock().get());
  GameLogic* logic = GameLogic::Instance();
  if (const auto& e = logic->enemyDB) h.Val(e->LevelId);
  if (const auto& g = logic->gameData) h.Val(g->turn);
  return h.h;
}

}  // namespace Veltrane::Bot
