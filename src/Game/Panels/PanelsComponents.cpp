/*
 * Ties the panel classes to the names their templates use. Each Register call opens a chain for
 * one class, and each Field in it pairs a string with a pointer to the member that receives the
 * widget, while Property pairs a string with a setter. The compiler checks the member pointers but
 * not the strings, so a renamed member needs its string kept in step with the template.
 */
#include "Game/Panels/PanelsComponents.h"

#include "Game/Panels/AdvConfirmUI.h"
#include "Game/Panels/AdvUI.h"
#include "Game/Panels/CharacterUI.h"
#include "Game/Panels/PopupBackdrop.h"
#include "Game/Panels/RelicUI.h"
#include "Game/Panels/ResultUI.h"
#include "Game/Panels/SaleUI.h"
#include "Game/Panels/SetupUI.h"
#include "Game/Panels/StartUI.h"
#include "Game/Panels/TopUIManager.h"
#include "engine/asset/ComponentRegistry.h"

namespace Veltrane::Game {

void RegisterPanelsComponents() {
  using Engine::ComponentRegistry;
  // The first string names the component type and the chained ones its fields. A new widget of a
  // panel needs a line in its class's chain as well as a member.
  ComponentRegistry::Register<ResultUI>("ResultUI")
      .Field("resultBg", &ResultUI::resultBg)
      .Field("Victory", &ResultUI::Victory)
      .Field("Defeat", &ResultUI::Defeat)
      .Field("LevelNumber", &ResultUI::LevelNumber)
      .Field("BaseScore", &ResultUI::BaseScore)
      .Field("TurnScore", &ResultUI::TurnScore)
      .Field("LevelScore", &ResultUI::LevelScore)
      .Field("AllScore", &ResultUI::AllScore)
      .Field("NewScore", &ResultUI::NewScore)
      .Field("RestartNext", &ResultUI::RestartNext)
      .Field("Leaderboard", &ResultUI::Leaderboard);
  // The backdrop declares no widgets of its own. Its colour and pointer flag go through the
  // setters of Graphic, a base class, instead of being written straight into members.
  ComponentRegistry::Register<PopupBackdrop>("PopupBackdrop")
      .Property("color", &Engine::Graphic::SetColor)
      .Property("raycastTarget", &Engine::Graphic::SetRaycastTarget);
  // Spelling follows each class: this close button is "close", while RelicUI and CharacterUI use
  // "Close".
  ComponentRegistry::Register<SaleUI>("SaleUI")
      .Field("factionName", &SaleUI::factionName)
      .Field("faction", &SaleUI::faction)
      .Field("title", &SaleUI::title)
      .Field("close", &SaleUI::close)
      .Field("unitAvatar", &SaleUI::unitAvatar)
      .Field("attack", &SaleUI::attack)
      .Field("attackLabel", &SaleUI::attackLabel)
      .Field("extra", &SaleUI::extra)
      .Field("extraLabel", &SaleUI::extraLabel)
      .Field("detail", &SaleUI::detail)
      .Field("saleBg", &SaleUI::saleBg)
      .Field("sale", &SaleUI::sale)
      .Field("salePriceLabel", &SaleUI::salePriceLabel);
  ComponentRegistry::Register<StartUI>("StartUI")
      .Field("startBg", &StartUI::startBg)
      .Field("avatar", &StartUI::avatar)
      .Field("monsterName", &StartUI::monsterName)
      .Field("info", &StartUI::info);
  ComponentRegistry::Register<TopUIManager>("TopUIManager")
      .Field("link", &TopUIManager::link)
      .Field("factions", &TopUIManager::factions)
      .Field("coinLabel", &TopUIManager::coinLabel)
      .Field("relicView", &TopUIManager::relicView)
      .Field("relicContent", &TopUIManager::relicContent)
      .Field("Setup", &TopUIManager::Setup);
  // The relic's id is left out because Init supplies it for each opening; only widgets come from
  // the template. Names count per class, so "Name" here and in CharacterUI lead to different
  // members.
  ComponentRegistry::Register<RelicUI>("RelicUI")
      .Field("relicBase", &RelicUI::relicBase)
      .Field("Icon", &RelicUI::Icon)
      .Field("Name", &RelicUI::Name)
      .Field("Detail", &RelicUI::Detail)
      .Field("Close", &RelicUI::Close);
  ComponentRegistry::Register<SetupUI>("SetupUI")
      .Field("setupBg", &SetupUI::setupBg)
      .Field("MusicSlider", &SetupUI::MusicSlider)
      .Field("SoundSlider", &SetupUI::SoundSlider)
      .Field("Confirm", &SetupUI::Confirm);
  ComponentRegistry::Register<CharacterUI>("CharacterUI")
      .Field("characterBg", &CharacterUI::characterBg)
      .Field("Name", &CharacterUI::Name)
      .Field("Content", &CharacterUI::Content)
      .Field("Close", &CharacterUI::Close);
  // currentAdvType is public but not registered, as Init sets it for every offer.
  ComponentRegistry::Register<AdvUI>("AdvUI")
      .Field("tipBg", &AdvUI::tipBg)
      .Field("content", &AdvUI::content)
      .Field("no", &AdvUI::no)
      .Field("yes", &AdvUI::yes);
  // Despite its name, isReward is a text widget and not a flag, so the template must bind a Text
  // to it.
  ComponentRegistry::Register<AdvConfirmUI>("AdvConfirmUI")
      .Field("AdvBg", &AdvConfirmUI::AdvBg)
      .Field("Content", &AdvConfirmUI::Content)
      .Field("isReward", &AdvConfirmUI::isReward)
      .Field("firstBtn", &AdvConfirmUI::firstBtn);
}

}  // namespace Veltrane::Game
