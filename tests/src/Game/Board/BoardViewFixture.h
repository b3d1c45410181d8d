#pragma once
// The board and the character views over the built content: a stand-in game screen (a root canvas
// with the GameUI component, left unstarted, and the board's 16 wheel and 4 bench slot views laid
// out as a ring and a row) around the real unit, marker, hero and enemy templates, on a fresh run.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/Board/GameUI.h"
#include "Game/Board/OneFaction.h"
#include "Game/Board/Unit.h"
#include "Game/Board/UnitManager.h"
#include "Game/Board/UnitSlot.h"
#include "Game/Effects/AudioManager.h"
#include "Game/State/GameLogic.h"
#include "Game/State/UnitMap.h"
#include "Main/GameComponents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "src/Game/FeedbackFixture.h"

namespace BoardTest {

using FeedbackTest::FeedbackFixture;

class BoardViewFixture : public FeedbackFixture {
 protected:
  void SetUp() override {
    FeedbackFixture::SetUp();
    Veltrane::RegisterGameComponents();
    AudioManager::Instance()->Init();
    logic = GameLogic::Instance();
    logic->ResetGameData();
    logic->Init();
    BuildScreen();
  }
  void TearDown() override {
    if (screen) screen->Destroy();
    h.Step();
    logic->ResetGameData();
    FeedbackFixture::TearDown();
  }

  void BuildScreen() {
    screen = Engine::Node::Create("GameScreen");
    canvas = screen->AddComponent<Engine::Canvas>();
    screen->AddComponent<Engine::GraphicRaycaster>();
    ui = screen->AddComponent<GameUI>();
    ui->SetEnabled(false);  // its start sequence is not under test here
    ui->canvas = canvas;
    auto background = Engine::Node::Create("Background", screen.get());
    background->StretchToParent();
    background->AddComponent<Engine::Image>()->SetColor(Engine::Color{0.11f, 0.08f, 0.19f, 1});
    auto boardNode = Engine::Node::Create("Board", screen.get());
    board = boardNode->AddComponent<UnitManager>();
    auto slotSprite = loader().LoadAsset<Engine::Sprite>("Assets/Pellmont/Res/Sprite/Board/Slot.png", boardNode.get());
    auto benchSprite =
        loader().LoadAsset<Engine::Sprite>("Assets/Pellmont/Res/Sprite/Board/BenchSlot.png", boardNode.get());
    for (int i = 0; i < UnitManager::Places; ++i) {
      auto node = Engine::Node::Create("Slot" + std::to_string(i), boardNode.get());
      node->SetSizeDelta({150, 150});
      if (i < 16) {
        const double a = i * 3.14159265358979 / 8;
        node->SetAnchoredPosition(
            {static_cast<float>(400 * std::sin(a)), static_cast<float>(-30 + 400 * std::cos(a)), 0});
      } else {
        node->SetAnchoredPosition({-292.5f + 195.0f * (i - 16), -618, 0});
      }
      node->AddComponent<Engine::Image>()->SetSprite(i < 16 ? slotSprite : benchSprite);
      UnitSlot* slotView = node->AddComponent<UnitSlot>();
      slotView->slot = i;
      if (i < 16) {
        board->unitNodes[static_cast<size_t>(i)] = slotView;
      } else {
        board->benchNodes[static_cast<size_t>(i - 16)] = slotView;
      }
    }
    ui->unitManager = board;
    ui->unitManagerProperty = board;
    h.Step();
  }

  // A new run on a new screen, with the templates already loaded.
  void ResetRun() {
    screen->Destroy();
    h.Step();
    logic->ResetGameData();
    logic->Init();
    BuildScreen();
    BuildBoard();
  }

  void BuildBoard() {
    Await(board->Init(logic, canvas));
    Await(board->InitBench());
  }

  PlayerDB& player() { return *logic->playerDB; }
  std::shared_ptr<UnitActor> At(int place) { return player().CircleData[static_cast<size_t>(place)]; }
  UnitSlot* SlotView(int place) { return board->GetUnitSlot(place); }
  Unit* ViewAt(int place) { return SlotView(place)->GetUnit(); }
  Engine::Node* SlotNode(int place) { return SlotView(place)->GetNode(); }
  // Where a unit view's picture is: what the pointer presses to drag it.
  Engine::Node* PictureAt(int place) { return ViewAt(place)->GetAvatar()->GetNode(); }

  // Puts a unit of `id` with `star` on a place (the record and its view).
  void Place(int place, UnitId id, int star) {
    if (place < 16) player().CircleGrids[static_cast<size_t>(place)] = true;
    if (UnitSlot* s = SlotView(place); s && s->GetLockGo()) board->DestroyLock(place);
    if (At(place)) board->DestroyUnit(place);
    h.Step();
    Await(board->CreateUnitAtPosition(id, star, place, SlotView(place), UnitOrigin::FromPool));
  }

  // Every place's unit kind (None when empty), for comparing whole boards.
  std::vector<UnitId> Kinds() {
    std::vector<UnitId> out;
    for (int i = 0; i < UnitManager::Places; ++i) out.push_back(At(i) ? At(i)->oneUnit->unitId : UnitId::None);
    return out;
  }

  // The invariant outside a drag: a record exactly where a view is, each view knowing its place.
  void ExpectBoardInStep() {
    for (int i = 0; i < UnitManager::Places; ++i) {
      SCOPED_TRACE("place " + std::to_string(i));
      Unit* view = ViewAt(i);
      EXPECT_EQ(At(i) != nullptr, view != nullptr);
      if (view && At(i)) {
        EXPECT_EQ(view->slotIndex, i);
        EXPECT_EQ(At(i)->posIndex, i);
        EXPECT_EQ(view->GetNode()->Parent(), SlotNode(i));
      }
    }
    EXPECT_FALSE(ui->matrix->IsDraging());
    EXPECT_EQ(ui->IsDragingUnitActor, nullptr);
    EXPECT_EQ(ui->IsDragingUnitActorSlot, -1);
  }

  GameLogic* logic = nullptr;
  std::shared_ptr<Engine::Node> screen;
  Engine::Canvas* canvas = nullptr;
  GameUI* ui = nullptr;
  UnitManager* board = nullptr;
};

}  // namespace BoardTest
