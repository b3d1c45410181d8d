/*
 * Splits each Init into a plain part, which runs during the call, and a coroutine that loads and
 * shows the rest. The plain part sets isSale, which OnDestroy reads later to decide whether a
 * popup flag has to be cleared. RunSale reads a live unit from a board slot and RunInfo a unit
 * definition; both share OnInit for the header and SetRow for the numbers. A sale goes from
 * OnSaleClick to the game screen's SaleUnit, and then the panel closes.
 */
#include "Game/Panels/SaleUI.h"

#include "Asset/Singleton.h"
#include "Game/Board/GameUI.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Panels/PanelKit.h"
#include "Game/State/GameLogic.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/OneUnit.h"
#include "Game/State/PathMgr.h"
#include "Game/State/UnitActor.h"
#include "Game/State/UnitDetailMgr.h"
#include "Main/Main.h"
#include "Utils/GameFormat.h"
#include "engine/core/Log.h"

namespace {

AudioManager& Audio() { return *Veltrane::Asset::Singleton<AudioManager>::Instance(); }

}  // namespace

std::string SaleUI::GetFactionName(const OneUnit& oneUnit) {
  switch (static_cast<int>(oneUnit.faction)) {
    case 1:
      return "法宝";
    case 2:
      return "游侠";
    case 3:
      return "异族";
    case 4:
      return "玄宗";
    case 5:
      return "神兵";
    default:
      return "";
  }
}

void SaleUI::BindClose() {
  PanelKit::BindClick<SaleUI>(close.Get(), this, [](SaleUI& p) { p.OnCloseClick(); });
}

void SaleUI::SetRow(Engine::Node* row, Engine::Text* label, int64_t value) {
  PanelKit::SetShown(row, value != 0);
  if (value != 0 && label) label->SetText(std::to_string(value));
}

Engine::Task<void> SaleUI::Init(int index) {
  isSale = true;
  slotIndex = index;
  // The board is remembered weakly, so OnDestroy can clear the flag on the one the popup was
  // opened over, even if another screen is live by then.
  if (std::shared_ptr<Matrix> matrix = LiveScreen::GetMatrix()) matrix_ = matrix;
  BindClose();
  return RunSale();
}

Engine::Task<void> SaleUI::RunSale() {
  std::shared_ptr<SaleUI> self = Engine::SharedOf(this);
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  std::shared_ptr<UnitActor> unit;
  // The range is checked before the cast: the default slot -1 would otherwise turn into a huge
  // index.
  if (player && self->slotIndex >= 0 && self->slotIndex < PlayerDB::BoardPlaces) {
    unit = player->CircleData[static_cast<size_t>(self->slotIndex)];
  }
  if (!unit || !unit->oneUnit) {
    Engine::Log::Error("售卖界面：槽位" + std::to_string(self->slotIndex) + "没有单位");
    // isSale is already set at this point, so closing the empty popup also clears the popup flag
    // once the panel is destroyed.
    self->OnCloseClick();
    co_return;
  }
  Audio().PlayPopupSound().Forget();
  Engine::Task<void> header = self->OnInit(unit->oneUnit);
  co_await header;
  if (Engine::Text* text = self->detail.Get()) text->SetText(UnitDetailMgr::GetDetailStr(*unit));
  SetRow(self->attack.Get(), self->attackLabel.Get(), unit->TotalAttack());
  SetRow(self->extra.Get(), self->extraLabel.Get(), unit->extraData);
  // Stored as well as shown, because OnSaleClick passes this same number on: the price on the
  // label is the price paid.
  self->salePrice = player->RelicSet.count(RelicId::SilverNote) ? 2 : 1;
  if (Engine::Text* text = self->salePriceLabel.Get()) text->SetText(GameFormat::FormatNumber(self->salePrice));
  // Bound after the price is known, so that no click can sell the unit at the initial price of 0.
  PanelKit::BindClick<SaleUI>(self->sale.Get(), self.get(), [](SaleUI& p) { p.OnSaleClick(); });
  PanelKit::SetShown(self->sale.Get(), true);
  Engine::Task<void> popping = PanelKit::PopIn(self->saleBg.Get());
  co_await popping;
}

Engine::Task<void> SaleUI::Init(std::shared_ptr<const OneUnit> oneUnit) {
  isSale = false;
  BindClose();
  return RunInfo(std::move(oneUnit));
}

Engine::Task<void> SaleUI::RunInfo(std::shared_ptr<const OneUnit> oneUnit) {
  std::shared_ptr<SaleUI> self = Engine::SharedOf(this);
  Audio().PlayPopupSound().Forget();
  PanelKit::SetNodeLocalY(self->saleBg.Get(), InfoY);
  if (!oneUnit) co_return;
  Engine::Task<void> header = self->OnInit(oneUnit);
  co_await header;
  if (Engine::Text* text = self->detail.Get()) text->SetText(UnitDetailMgr::GetDetailStr(*oneUnit));
  SetRow(self->attack.Get(), self->attackLabel.Get(), oneUnit->attack);
  // No sale handler is bound in this mode, so the button is hidden before the body pops in.
  PanelKit::SetShown(self->sale.Get(), false);
  Engine::Task<void> popping = PanelKit::PopIn(self->saleBg.Get());
  co_await popping;
}

Engine::Task<void> SaleUI::OnInit(std::shared_ptr<const OneUnit> oneUnit) {
  std::shared_ptr<SaleUI> self = Engine::SharedOf(this);
  // Faction 2 shows as "(游侠)"; a number outside 1 to 5 leaves the brackets empty.
  if (Engine::Text* text = self->factionName.Get()) text->SetText("(" + GetFactionName(*oneUnit) + ")");
  Engine::Task<bool> icon = PanelKit::LoadSprite(self->faction, PathMgr::GetFactionPath(*oneUnit), self.get());
  // The results of both loads are dropped, so a picture that reports failure does not keep the
  // name from being set.
  co_await icon;
  Engine::Task<bool> picture = PanelKit::LoadSprite(self->unitAvatar, PathMgr::GetUnitAvatarPath(*oneUnit), self.get());
  co_await picture;
  if (Engine::Text* text = self->title.Get()) text->SetText(oneUnit->showName);
}

void SaleUI::OnSaleClick() {
  if (sold_) return;
  // Set before the sale, so a second click before the panel is gone cannot sell the slot again.
  sold_ = true;
  if (GameUI* screen = GameUI::instance.Get()) screen->SaleUnit(slotIndex, salePrice);
  OnCloseClick();
}

void SaleUI::OnCloseClick() {
  if (Veltrane::Main* main = Veltrane::Main::Instance(); main && main->PanelStack) main->PanelStack->PopAll<SaleUI>();
}

void SaleUI::OnDestroy() {
  // Information mode raised no flag, so clearing one here could end a popup that belongs to
  // someone else.
  if (!isSale) return;
  if (std::shared_ptr<Matrix> matrix = matrix_.lock()) {
    matrix->EndPopup();
  } else if (std::shared_ptr<Matrix> live = LiveScreen::GetMatrix()) {
    live->EndPopup();
  }
}
