#pragma once
// The shop of the game screen (GameUI::shopManager): rebuilds the three offer cards at every refresh
// (each turn start, and the paid refresh button) and carries out the sale of a board unit for the
// unit popup.
//
// A refresh runs under the shop-refresh phase (released however it ends). It first cancels a drag
// of a card it is about to replace and closes every open unit popup when a popup holds the popup
// flag. A paid refresh passes its cost: the coins are tested again once the phase test has passed
// and taken right before the new offers are drawn, so what is charged is always there.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "engine/ui/Canvas.h"

class GameLogic;
class Shop;

class ShopManager : public Engine::Component {
 public:
  static constexpr int Offers = 3;

  // ---- bound by the game screen's template ----
  std::vector<Engine::Ref<Engine::Node>> shopNodes;  // the anchor of each offer, index 0 to 2
  // ---- set by Init ----
  Engine::Ref<Engine::Canvas> canvas;
  std::vector<Engine::Ref<Shop>> shopList = std::vector<Engine::Ref<Shop>>(Offers);
  GameLogic* gameLogic = nullptr;

  void Init(GameLogic* gameLogic, Engine::Canvas* canvas);
  // The run's first offers.
  Engine::Task<void> InitShop();
  // Rebuilds the three offers; false when the phase flags refused the refresh or `cost` coins are
  // no longer there (a toast says so), and then nothing is taken or changed. `cost` 0 is free.
  Engine::Task<bool> ShopRefresh(int cost = 0);
  // Closes every open unit popup while the popup flag is set.
  void ClearSaleUI();
  // Sells the unit on place `slotIndex` for `price` coins; what the unit's origin allows goes back
  // to the pool. False for an empty place (nothing else happens).
  Engine::Task<bool> SaleUnit(int slotIndex, int price);

 private:
  GameLogic* Logic() const;
};
