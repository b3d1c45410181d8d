#pragma once
// The run's rules on the headless harness over the built content: a game screen whose own start
// sequence does not run (its component is disabled at once), with a canvas, a hero and an enemy
// view, a board of 20 slot views and a battle component, so the rules reach the screen as in the
// game. A recorder writes down the game events in the order they fire.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Base/Events.h"
#include "Game/Battle/BattleManager.h"
#include "Game/Board/GameUI.h"
#include "Game/Board/OnePlayer.h"
#include "Game/Board/OtherPlayer.h"
#include "Game/Board/UnitManager.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Effects/GameScreenCanvas.h"
#include "Game/Effects/Toast.h"
#include "Game/State/GameLogic.h"
#include "Game/State/UnitMap.h"
#include "Game/State/UnitPool.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "src/Game/FeedbackFixture.h"

namespace StateTest {

// The stand-in game screen. Build it after the harness exists.
struct Screen {
  std::shared_ptr<Engine::Node> root;
  GameUI* ui = nullptr;
  Engine::Node* hero = nullptr;
  Engine::Node* enemy = nullptr;
  std::vector<Engine::Node*> slots;  // places 0-19

  void Build() {
    root = Engine::Node::Create("GameUI");
    root->AddComponent<Engine::Canvas>();
    ui = root->AddComponent<GameUI>();  // its Awake makes it the live screen
    ui->SetEnabled(false);              // and its start sequence never runs
    ui->canvas = root->GetComponent<Engine::Canvas>();
    auto heroNode = Engine::Node::Create("OnePlayer", root.get());
    ui->onePlayer = heroNode->AddComponent<OnePlayer>();
    hero = heroNode.get();
    auto enemyNode = Engine::Node::Create("OtherPlayer", root.get());
    ui->otherPlayer = enemyNode->AddComponent<OtherPlayer>();
    enemy = enemyNode.get();
    auto board = Engine::Node::Create("Board", root.get());
    UnitManager* manager = board->AddComponent<UnitManager>();
    for (int i = 0; i < 20; ++i) {
      auto slotNode = Engine::Node::Create("Slot" + std::to_string(i), board.get());
      UnitSlot* slot = slotNode->AddComponent<UnitSlot>();
      slot->slot = i;
      if (i < 16) {
        manager->unitNodes[static_cast<size_t>(i)] = slot;
      } else {
        manager->benchNodes[static_cast<size_t>(i - 16)] = slot;
      }
      slots.push_back(slotNode.get());
    }
    ui->unitManager = manager;
    ui->unitManagerProperty = manager;
    ui->battleManager = root->AddComponent<BattleManager>();
    ui->gameLogic = GameLogic::Instance();
  }
  Matrix& matrix() const { return *ui->matrix; }

  // The texts of the icon toasts shown on the screen so far, in placing order.
  std::vector<std::string> ToastTexts() const {
    std::vector<std::string> out;
    for (const auto& child : root->Children()) {
      Toast* t = child->GetComponent<Toast>();
      if (t && !child->IsDestroyRequested() && t->valueText) out.push_back(t->valueText->GetText());
    }
    return out;
  }
};

// Every game event in firing order, as "Name(a,b)".
class EventLog {
 public:
  EventLog() {
    using namespace Base::Events;
    Add2<CoinChange>("CoinChange");
    Add2<HealthMaxChange>("HealthMaxChange");
    Add2<HealthChange>("HealthChange");
    Add2<EnemyHealthChange>("EnemyHealthChange");
    Add2<ShieldChange>("ShieldChange");
    Add2<EnemyDmgAmpChange>("EnemyDmgAmpChange");
    Add2<EnemyAttackChange>("EnemyAttackChange");
    Add0<CircleDataChange>("CircleDataChange");
    Add0<LinkDataChange>("LinkDataChange");
    CoinChangeAdd::AddListener(
        Base::AsyncAction<int, int>::Keyed(this, 100, [this](int a, int b) -> Engine::Task<void> {
          lines.push_back("CoinChangeAdd(" + std::to_string(a) + "," + std::to_string(b) + ")");
          return Engine::CompletedTask();
        }));
  }
  ~EventLog() {
    for (auto& remove : removers_) remove();
  }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  std::string Joined() const {
    std::string s;
    for (const std::string& l : lines) s += (s.empty() ? "" : " ") + l;
    return s;
  }
  void Clear() { lines.clear(); }

  std::vector<std::string> lines;

 private:
  template <class E>
  void Add2(const char* name) {
    int key = static_cast<int>(E::Type);
    std::string n = name;
    auto h = [this, n](auto a, auto b) {
      lines.push_back(n + "(" + std::to_string(a) + "," + std::to_string(b) + ")");
    };
    using H = decltype(HandlerOf<E>());
    H handler = H::Keyed(this, key, h);
    E::AddListener(handler);
    removers_.push_back([handler] { E::RemoveListener(handler); });
  }
  template <class E>
  void Add0(const char* name) {
    std::string n = name;
    Base::Action<> handler = Base::Action<>::Keyed(this, static_cast<int>(E::Type), [this, n] { lines.push_back(n); });
    E::AddListener(handler);
    removers_.push_back([handler] { E::RemoveListener(handler); });
  }
  // The handler type of a two-argument event.
  template <class E>
  static auto HandlerOf() {
    if constexpr (E::Type == Base::EventType::E_EnemyHealthChange) {
      return Base::Action<int64_t, int64_t>();
    } else {
      return Base::Action<int, int>();
    }
  }

  std::vector<std::function<void()>> removers_;
};

class StateFixture : public FeedbackTest::FeedbackFixture {
 protected:
  void SetUp() override {
    FeedbackFixture::SetUp();
    AudioManager::Instance()->Init();
    screen.Build();
    logic().ResetGameData();
    logic().Init();
    h.Step();
  }
  void TearDown() override {
    GameScreenCanvas::SetLookup(nullptr);
    logic().ResetGameData();
    FeedbackFixture::TearDown();
  }

  static GameLogic& logic() { return *GameLogic::Instance(); }
  static PlayerDB& player() { return *GameLogic::Instance()->playerDB; }
  static EnemyDB& enemy() { return *GameLogic::Instance()->enemyDB; }
  Matrix& matrix() { return screen.matrix(); }

  // A unit of that kind and star placed at a board place.
  std::shared_ptr<UnitActor> Place(UnitId id, int place, int star = 1) {
    auto unit = std::make_shared<UnitActor>(place, UnitMap::Find(id), star, UnitOrigin::FromPool);
    logic().SetUnitActor(place, unit, false);
    return unit;
  }
  // The texts of the icon toasts that appear within `frames` frames (stopping early once `count`
  // have appeared), in order of appearance.
  std::vector<std::string> WaitForToasts(size_t count, int frames = 300) {
    std::vector<std::pair<Engine::Ref<Toast>, std::string>> seen;
    auto note = [&] {
      for (const auto& child : screen.root->Children()) {
        Toast* t = child->GetComponent<Toast>();
        if (!t || child->IsDestroyRequested() || !t->valueText) continue;
        bool known = false;
        for (const auto& s : seen) known = known || s.first.Get() == t;
        if (!known) seen.emplace_back(Engine::Ref<Toast>(t), t->valueText->GetText());
      }
    };
    note();
    for (int i = 0; i < frames && seen.size() < count; ++i) {
      h.Step();
      note();
    }
    std::vector<std::string> out;
    for (const auto& s : seen) out.push_back(s.second);
    return out;
  }
  int Played(const std::string& clip) { return device.EffectCount("Assets/Pellmont/Res/Audio/" + clip + ".mp3"); }

  Screen screen;
};

}  // namespace StateTest
