#pragma once
// The passives, debuffs and extra rounds on the headless harness: the stand-in game screen of the
// state tests with its battle component initialised (hero and enemy anchors bound), an empty board
// with every wheel slot open, and a recorder of the fly texts that start (template, text, target).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/Battle/BattleManager.h"
#include "Game/Effects/Floating.h"
#include "Game/State/UnitDetailMgr.h"
#include "src/Game/State/StateFixture.h"

namespace PassivesTest {

class PassivesFixture : public StateTest::StateFixture {
 public:
  // Open to the lambdas of a table of cases.
  using StateFixture::Place;
  BattleManager* bm = nullptr;
  Engine::Ref<Engine::Node> SlotNode(int place) {
    return Engine::Ref<Engine::Node>(screen.slots[static_cast<size_t>(place)]);
  }

 protected:
  void SetUp() override {
    StateFixture::SetUp();
    bm = screen.ui->battleManager.Get();
    bm->one = Engine::Ref<Engine::Node>(screen.hero);
    bm->other = Engine::Ref<Engine::Node>(screen.enemy);
    bm->Init(&logic(), screen.ui->unitManager.Get());
    EmptyBoard();
    // Plain spin-selection markers, one per wheel slot, all hidden.
    UnitManager* board = screen.ui->unitManager.Get();
    board->boxList.clear();
    for (int i = 0; i < PlayerDB::WheelSlots; ++i) {
      auto box = Engine::Node::Create("Box", screen.slots[static_cast<size_t>(i)]);
      box->SetActive(false);
      board->boxList.emplace_back(box.get());
    }
  }

  // The wheel slots whose marker is shown.
  std::vector<int> Lit() const {
    std::vector<int> lit;
    std::vector<bool> states = screen.ui->unitManager.Get()->GetCurrentBoxStates();
    for (size_t i = 0; i < states.size(); ++i)
      if (states[i]) lit.push_back(static_cast<int>(i));
    return lit;
  }
  void Light(std::initializer_list<int> slots) {
    for (int slot : slots) screen.ui->unitManager.Get()->SetBoxActive(slot, true);
  }

  // The board emptied and every wheel slot open.
  static void EmptyBoard() {
    for (int i = 0; i < PlayerDB::BoardPlaces; ++i) {
      if (player().CircleData[static_cast<size_t>(i)]) logic().SetUnitActorNull(i);
    }
    for (int i = 0; i < PlayerDB::WheelSlots; ++i) player().CircleGrids[static_cast<size_t>(i)] = true;
    player().lockCount = 0;
  }
  // A new run on the same screen, with an empty board (for a table of cases).
  void FreshRun() {
    logic().ResetGameData();
    logic().Init();
    EmptyBoard();
    flies.clear();
  }

  // Steps frames until the task has finished, noting the fly texts that start meanwhile.
  void Run(Engine::Task<void> task, int maxFrames = 3000) {
    NoteFlies();
    for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) {
      h.Step();
      NoteFlies();
    }
    ASSERT_TRUE(task.IsCompleted()) << "the task did not finish in " << maxFrames << " frames";
    task.Result();
  }
  // Steps `frames` frames, noting the fly texts.
  void Frames(int frames) {
    for (int i = 0; i < frames; ++i) {
      h.Step();
      NoteFlies();
    }
  }

  // "Template:text>target" for every fly text seen so far, in order of appearance. The start is the
  // slot it left from, named by the place ("3"), or "?" for another start.
  std::vector<std::string> flies;
  void NoteFlies() {
    for (const auto& child : screen.root->Children()) {
      Floating* f = child->GetComponent<Floating>();
      if (!f || child->IsDestroyRequested() || !f->textComponent) continue;
      bool known = false;
      for (const auto& s : seen_) known = known || s.Get() == f;
      if (known) continue;
      seen_.emplace_back(f);
      Engine::Node* target = f->targetTransform.Get();
      flies.push_back(child->Name() + ":" + f->textComponent->GetText() + ">" + NameOf(target));
    }
  }
  std::string NameOf(const Engine::Node* node) const {
    if (!node) return "none";
    if (node == screen.hero) return "hero";
    if (node == screen.enemy) return "enemy";
    for (size_t i = 0; i < screen.slots.size(); ++i) {
      if (screen.slots[i] == node) return std::to_string(i);
    }
    return node->Name();
  }

  // The run's numbers and every board unit's attack and counter, by name.
  static std::map<std::string, int64_t> Snapshot() {
    std::map<std::string, int64_t> out;
    PlayerDB& p = player();
    EnemyDB& e = enemy();
    out["coins"] = p.Coin();
    out["health"] = p.Health();
    out["max health"] = p.HealthMax();
    out["shield"] = p.Shield();
    out["enemy health"] = e.Health();
    out["enemy attack"] = e.Attack();
    out["amp"] = e.DmgAmp();
    for (int i = 0; i < PlayerDB::BoardPlaces; ++i) {
      const std::shared_ptr<UnitActor>& unit = p.CircleData[static_cast<size_t>(i)];
      if (!unit) continue;
      out["attack@" + std::to_string(i)] = unit->TotalAttack();
      out["counter@" + std::to_string(i)] = unit->extraData;
    }
    return out;
  }
  // What differs between two snapshots, as "name before->after".
  static std::vector<std::string> Changes(const std::map<std::string, int64_t>& before,
                                          const std::map<std::string, int64_t>& after) {
    std::vector<std::string> out;
    for (const auto& [name, value] : after) {
      auto it = before.find(name);
      if (it == before.end()) {
        out.push_back(name + " ->" + std::to_string(value));
      } else if (it->second != value) {
        out.push_back(name + " " + std::to_string(it->second) + "->" + std::to_string(value));
      }
    }
    return out;
  }
  // A tough enemy and a hurt hero with room to heal, on the second turn of level 1 (whose start
  // raises the enemy's attack by 2).
  static void Baseline() {
    logic().gameData->turn = 1;
    enemy().HealthMax = 1000;
    enemy().SetHealth(1000);
    enemy().SetAttack(10);
    player().SetHealth(50);
  }

  // The index of the first log line containing `fragment`, or -1.
  int LineOf(std::string_view fragment) const {
    std::vector<Engine::LogLine> lines = const_cast<TestSupport::Harness&>(h).Log().Lines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].text.find(fragment) != std::string::npos) return static_cast<int>(i);
    return -1;
  }

 private:
  std::vector<Engine::Ref<Floating>> seen_;
};

// The fixture with its baseline set: a tough enemy, a hurt hero.
class BaselineFixture : public PassivesFixture {
 protected:
  void SetUp() override {
    PassivesFixture::SetUp();
    Baseline();
  }
};

}  // namespace PassivesTest
