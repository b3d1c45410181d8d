#pragma once
// The level intro banner: the enemy's picture and name and "第{0}关". The game screen's start and
// the level advance push it, await Init, hold it for 500 ms and pop it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class StartUI : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/StartUI.prefab";
  // How long the banner stays up before it is popped.
  static constexpr int HoldMs = 500;
  // The picture of every endless level.
  static constexpr int EndlessPicture = 11;

  // ---- bound by the template ----
  Engine::Ref<Engine::Node> startBg;
  Engine::Ref<Engine::Image> avatar;
  Engine::Ref<Engine::Image> monsterName;
  Engine::Ref<Engine::Text> info;

  // The enemy of the current level (endless levels share picture 11), then the vertical pop-in.
  Engine::Task<void> Init();
  // The whole intro: pushed, set up, held for 500 ms and popped. A banner that cannot open is
  // logged and skipped: it never holds up the run.
  static Engine::Task<void> Show();

  // The picture number of a level: 11 for an endless level, else the level.
  static int PictureNumber(int levelId);
  static std::string AvatarPath(int picture);
  static std::string NamePath(int picture);
};
