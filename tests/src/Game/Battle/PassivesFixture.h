#pragma once
// The passives, debuffs and extra rounds on the headless harness: the stand-in game screen of the
// state tests with its battle component initialised (hero and enemy anchors bound), an empty board
// with every wheel slot open, and a recorder of the fly texts that start (template, text, target).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Battle/BattleManager.h"
#include "Game/Effects/Floating.h"
#include "Game/State/UnitDetailMgr.h"
#include "src/Game/State/StateFixture.h"

namespace PassivesTest {

class PassivesFixture : public StateTest::StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    bm = screen.ui->battleManager.Get();
    bm->one = Engine::Ref<Engine::Node>(screen.hero);
    bm->other = Engine::Ref<Engine::Node>(screen.enemy);
    bm->Init(&logic(), screen.ui->unitManager.Get());
    for (int i = 0; i < PlayerDB::BoardPlaces; ++i) {
      if (player().CircleData[static_cast<size_t>(i)]) logic().SetUnitActorNull(i);
    }
    for (int i = 0; i < PlayerDB::WheelSlots; ++i) player().CircleGrids[static_cast<size_t>(i)] = true;
    player().lockCount = 0;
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

  Engine::Ref<Engine::Node> SlotNode(int place) {
    return Engine::Ref<Engine::Node>(screen.slots[static_cast<size_t>(place)]);
  }

  BattleManager* bm = nullptr;

 private:
  std::vector<Engine::Ref<Floating>> seen_;
};

}  // namespace PassivesTest
