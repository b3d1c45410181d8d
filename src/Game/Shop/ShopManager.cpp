/*
 * Replaces the offer cards on a refresh and carries out the sale of a board unit. A refresh passes
 * the phase and coin tests, takes the phase, pays, closes popups, draws new offers through
 * ShopLogic and then swaps the cards one after another. A sale removes the unit from the board
 * first, then returns its copies to UnitPool and pays the player. The tasks hold a shared_ptr to
 * the manager, because they go on after their awaits.
 */
#include "Game/Shop/ShopManager.h"

#include <string>

#include "Asset/Loader.h"
#include "Asset/Singleton.h"
#include "Game/Board/GameUI.h"
#include "Game/Board/UnitManager.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Effects/ToastManager.h"
#include "Game/Panels/SaleUI.h"
#include "Game/Shop/Shop.h"
#include "Game/State/GameLogic.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/ShopLogic.h"
#include "Game/State/UnitId.h"
#include "Game/State/UnitPool.h"
#include "Main/Main.h"
#include "engine/core/Log.h"

// Falls back to the global instance while Init has not supplied a GameLogic.
GameLogic* ShopManager::Logic() const { return gameLogic ? gameLogic : GameLogic::Instance(); }

void ShopManager::Init(GameLogic* logic, Engine::Canvas* screenCanvas) {
  gameLogic = logic;
  canvas = screenCanvas;
}

Engine::Task<void> ShopManager::InitShop() {
  std::shared_ptr<ShopManager> self = Engine::SharedOf(this);
  Engine::Task<bool> refreshing = self->ShopRefresh();
  co_await refreshing;
}

Engine::Task<bool> ShopManager::ShopRefresh(int cost) {
  std::shared_ptr<ShopManager> self = Engine::SharedOf(this);
  std::shared_ptr<Matrix> matrix = LiveScreen::GetMatrix();
  if (!matrix || !matrix->CanFreshShop()) co_return false;
  std::shared_ptr<PlayerDB> player = self->Logic()->playerDB;
  if (cost > 0) {
    // Tested again here, where nothing can spend coins before they are taken.
    if (!player || player->Coin() < cost) {
      ToastManager::ShowToast("金币不足，无法刷新商店");
      co_return false;
    }
  }
  // Held in the coroutine's frame across the awaits below, so the phase lasts until the last card
  // is filled or an exception leaves.
  PhaseScope refreshing = matrix->Hold(Matrix::Phase::FreshShop);
  // player may be null for a free refresh; a positive cost has already passed the null test above.
  if (cost > 0) player->SubCoin(cost);
  self->ClearSaleUI();
  Veltrane::Asset::Singleton<AudioManager>::Instance()->PlayRefreshSound().Forget();
  ShopLogic* logic = ShopLogic::Instance();
  logic->Refresh();
  // Local copies, so the cards filled after later awaits still come from this draw.
  const auto offers = logic->ShopUnits;
  const auto fromPool = logic->ShopUnitsFromPool;
  auto* loader = Veltrane::Asset::Singleton<Veltrane::Asset::Loader>::Instance();
  for (int i = 0; i < Offers; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (Shop* old = self->shopList[k].Get()) {
      // A drag of the card being replaced ends first.
      old->CancelDrag();
      if (Engine::Node* node = old->GetNode()) node->Destroy();
    }
    // Cleared before the await, so a clone that fails leaves an empty entry and not the destroyed
    // card.
    self->shopList[k] = nullptr;
    Engine::Task<std::shared_ptr<Engine::Node>> cloning = loader->Clone_Async(Shop::ResPath);
    std::shared_ptr<Engine::Node> card = co_await cloning;
    if (!card) continue;
    Engine::Node* anchor = k < self->shopNodes.size() ? self->shopNodes[k].Get() : nullptr;
    Shop* shop = card->GetComponent<Shop>();
    // A missing anchor or component skips just this place; the loop goes on and the refresh still
    // returns true.
    if (!anchor || !shop) {
      card->Destroy();
      continue;
    }
    card->SetParent(anchor, false);
    card->SetLocalPosition({0, 0, 0});
    card->SetLocalScale({1, 1, 1});
    self->shopList[k] = shop;
    // posIndex counts from 1 while the lists count from 0: i = 0 gives card 1, i = 2 gives card 3.
    Engine::Task<void> filling = shop->Init(self->canvas.Get(), i + 1, offers[k], fromPool[k]);
    co_await filling;
  }
  co_return true;
}

void ShopManager::ClearSaleUI() {
  std::shared_ptr<Matrix> matrix = LiveScreen::GetMatrix();
  if (!matrix || !matrix->isPopup) return;
  Veltrane::Main* main = Veltrane::Main::Instance();
  if (!main || !main->PanelStack) return;
  // Every open unit popup, not only the topmost.
  while (main->PanelStack->Exists<SaleUI>()) main->PanelStack->PopAll<SaleUI>();
}

Engine::Task<bool> ShopManager::SaleUnit(int slotIndex, int price) {
  std::shared_ptr<ShopManager> self = Engine::SharedOf(this);
  std::shared_ptr<PlayerDB> player = self->Logic()->playerDB;
  std::shared_ptr<UnitActor> unit;
  if (player && slotIndex >= 0 && slotIndex < PlayerDB::BoardPlaces)
    unit = player->CircleData[static_cast<size_t>(slotIndex)];
  if (!unit) {
    Engine::Log::Error("尝试售卖空槽位" + std::to_string(slotIndex) + "的单位");
    co_return false;
  }
  GameUI* screen = GameUI::instance.Get();
  UnitManager* board = screen ? screen->GetUnitManager() : nullptr;
  // Must succeed before anything is returned or paid. The local unit pointer keeps the actor
  // readable after it has left the board.
  if (!board || !board->DestroyUnit(slotIndex)) co_return false;
  const UnitId id = unit->oneUnit->unitId;
  const std::string name = ToString(id);
  // Only the recyclable part goes back: with 2 recyclable and 1 summoned copy, the pool gets 2 and
  // the third is merely logged.
  const int recyclable = unit->originDetail.GetRecyclableCount();
  if (recyclable > 0) {
    UnitPool::Instance()->ReturnToPool(id, recyclable);
    Engine::Log::Info("售卖单位回收：" + name + " x" + std::to_string(recyclable) + "（池子购买+变身）");
  }
  const int summoned = unit->originDetail.GetNonRecyclableCount();
  if (summoned > 0) Engine::Log::Info("售卖召唤单位：" + name + " x" + std::to_string(summoned) + "（不回收）");
  Engine::Log::Info("售卖明细：" + unit->originDetail.ToString());
  Engine::Task<void> paying = player->AddCoin(price);
  co_await paying;
  co_return true;
}
