/*
 * Builds the root node, registering components first so that templates loaded later can find them
 * by name.
 */
#include "Main/StartScene.h"

#include "Game/Start/UnloaderComponent.h"
#include "Main/GameComponents.h"
#include "Main/Main.h"

namespace Veltrane {

std::shared_ptr<Engine::Node> BuildStartScene() {
  RegisterGameComponents();
  auto root = Engine::Node::Create("Main");
  root->AddComponent<Main>();
  root->AddComponent<Game::UnloaderComponent>();
  return root;
}

}  // namespace Veltrane
