/*
 * Builds the card for the hero or the current enemy, choosing text, picture and height first, then
 * loading the picture and popping the body in. Init notes the screen's Matrix so that OnDestroy
 * can clear the popup flag on that same screen, whichever way the card was closed.
 */
#include "Game/Panels/CharacterUI.h"

#include <optional>

#include "Game/Panels/PanelKit.h"
#include "Game/Panels/StartUI.h"
#include "Game/State/GameLogic.h"
#include "Game/State/InfiniteLevelGenerator.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/Matrix.h"
#include "Game/State/OneMapDict.h"
#include "Main/Main.h"

Engine::Task<void> CharacterUI::Init(int characterId) {
  if (std::shared_ptr<Matrix> matrix = LiveScreen::GetMatrix()) matrix_ = matrix;
  return RunInit(characterId);
}

Engine::Task<void> CharacterUI::RunInit(int characterId) {
  std::shared_ptr<CharacterUI> self = Engine::SharedOf(this);
  PanelKit::BindClick<CharacterUI>(self->Close.Get(), self.get(), [](CharacterUI& p) { p.OnCloseClick(); });
  std::string text;
  std::string picture;
  if (characterId == 0) {
    text = HeroText;
    PanelKit::SetNodeLocalY(self->characterBg.Get(), HeroY);
    picture = HeroPicture;
  } else {
    std::shared_ptr<EnemyDB> enemy = GameLogic::Instance()->enemyDB;
    // The live enemy's level decides the reward; the argument stands in for it only when there is
    // no enemy.
    const int level = enemy ? enemy->LevelId : characterId;
    std::optional<int> reward;
    // Endless levels share one picture and have their reward generated, while the others take
    // theirs from the table.
    if (InfiniteLevelGenerator::IsInfiniteLevel(level)) {
      picture = StartUI::NamePath(StartUI::EndlessPicture);
      if (std::optional<OneMap> map = InfiniteLevelGenerator::GenerateInfiniteLevel(level))
        reward = map->baseCoinReward;
    } else {
      picture = StartUI::NamePath(characterId);
      const auto& table = OneMapDict::Dic();
      if (auto it = table.find(level); it != table.end()) reward = it->second.baseCoinReward;
    }
    // With no reward found the text stays blank, so the player never sees a raw {0}. A reward of 6
    // puts "6" in its place.
    if (reward) {
      text = EnemyText;
      text.replace(text.find("{0}"), 3, std::to_string(*reward));
    }
    PanelKit::SetNodeLocalY(self->characterBg.Get(), EnemyY);
  }
  // Awaited before the pop-in, so the card does not grow with its picture still loading. The
  // result is ignored: a missing picture does not stop the card from opening.
  Engine::Task<bool> loading = PanelKit::LoadSprite(self->Name, picture, self.get());
  co_await loading;
  if (Engine::Text* content = self->Content.Get()) content->SetText(text);
  Engine::Task<void> popping = PanelKit::PopIn(self->characterBg.Get());
  co_await popping;
}

void CharacterUI::OnCloseClick() {
  if (Veltrane::Main* main = Veltrane::Main::Instance(); main && main->PanelStack) {
    main->PanelStack->PopAll<CharacterUI>();
  }
}

void CharacterUI::OnDestroy() {
  if (std::shared_ptr<Matrix> matrix = matrix_.lock()) {
    matrix->EndPopup();
  } else if (std::shared_ptr<Matrix> live = LiveScreen::GetMatrix()) {
    live->EndPopup();
  }
}
