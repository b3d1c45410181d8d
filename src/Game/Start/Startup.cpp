/*
 * Runs the start-up steps in order: the settings are loaded first because both platform
 * initialisations take their identifiers from them, and the sign-in panel is pushed last.
 */
#include "Game/Start/Startup.h"

#include <memory>
#include <stdexcept>

#include "Game/Start/LoginUI.h"
#include "Main/Main.h"
#include "Platform/PublisherSdkMgr.h"
#include "Platform/RewardedAdMgr.h"
#include "sdk/common/SdkSettings.h"

namespace Veltrane::Game {

Engine::Task<void> Startup::Start() {
  Sdk::SdkSettings settings = Sdk::SdkSettings::Load();
  PublisherSdkMgr::Init(settings.publisher.clientId, settings.publisher.clientToken);
  RewardedAdMgr::Init(settings.ads.appId, settings.ads.appKey);
  RewardedAdMgr::SetAutoLoadAdPlacementID();

  // Main has to exist with its panel stack before this point, as the push goes through it.
  Main* main = Main::Instance();
  if (!main || !main->PanelStack) throw std::logic_error("start-up ran before Main made the panel stack");
  Engine::Task<std::shared_ptr<LoginUI>> pushing = main->PanelStack->PushAsync<LoginUI>(LoginUI::ResPath);
  co_await pushing;
}

}  // namespace Veltrane::Game
