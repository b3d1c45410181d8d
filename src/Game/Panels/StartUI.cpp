/*
 * Turns the current enemy's level into a banner and runs that banner's whole life. Show pushes it,
 * awaits Init for the pictures, text and pop-in, waits, and pops it again.
 */
#include "Game/Panels/StartUI.h"

#include <exception>

#include "Game/Panels/PanelKit.h"
#include "Game/State/GameLogic.h"
#include "Game/State/InfiniteLevelGenerator.h"
#include "Main/Main.h"
#include "engine/core/Log.h"
#include "engine/task/Scheduler.h"

// Level 4 gives 4, and so "Character/4.png" and "Character/Monster/4.png"; an endless level gives
// 11 for both.
int StartUI::PictureNumber(int levelId) {
  return InfiniteLevelGenerator::IsInfiniteLevel(levelId) ? EndlessPicture : levelId;
}

std::string StartUI::AvatarPath(int picture) {
  return "Assets/Pellmont/Res/Sprite/Character/" + std::to_string(picture) + ".png";
}

std::string StartUI::NamePath(int picture) {
  return "Assets/Pellmont/Res/Sprite/Character/Monster/" + std::to_string(picture) + ".png";
}

Engine::Task<void> StartUI::Init() {
  std::shared_ptr<StartUI> self = Engine::SharedOf(this);
  std::shared_ptr<EnemyDB> enemy = GameLogic::Instance()->enemyDB;
  const int level = enemy ? enemy->LevelId : 1;
  const int picture = PictureNumber(level);
  Engine::Task<bool> avatar = PanelKit::LoadSprite(self->avatar, AvatarPath(picture), self.get());
  co_await avatar;
  Engine::Task<bool> name = PanelKit::LoadSprite(self->monsterName, NamePath(picture), self.get());
  co_await name;
  // Uses the level and not the picture number, so an endless level shows its own number beside
  // picture 11.
  if (Engine::Text* text = self->info.Get()) text->SetText("第" + std::to_string(level) + "关");
  Engine::Task<void> popping = PanelKit::PopInVertical(self->startBg.Get());
  co_await popping;
}

Engine::Task<void> StartUI::Show() {
  Veltrane::Main* main = Veltrane::Main::Instance();
  std::shared_ptr<Veltrane::UIPanelStack> stack = main ? main->PanelStack : nullptr;
  if (!stack) co_return;
  std::shared_ptr<StartUI> banner;
  try {
    Engine::Task<std::shared_ptr<StartUI>> pushing = stack->PushAsync<StartUI>(ResPath);
    banner = co_await pushing;
  } catch (const Engine::TaskCanceled&) {
    // Caught ahead of std::exception and passed on, so that a cancellation is not logged as a
    // failed opening and the caller stops too.
    throw;
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("关卡开始界面打开失败：") + e.what());
  }
  if (!banner) co_return;
  Engine::Task<void> init = banner->Init();
  co_await init;
  // The hold is counted from the end of the pop-in, because Init has been awaited in full.
  co_await Engine::Delay(HoldMs);
  stack->PopAll<StartUI>();
}
