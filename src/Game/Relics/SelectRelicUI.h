#pragma once
// The relic choice after a won level: up to three cards of relics the player does not own. Taking a
// card gains that relic (its once-only effect included) and goes on to the next level; the close
// button goes on without a relic. Before choosing, the player may redraw the cards: for coins (8,
// then 4 more for each coin redraw on this panel) or, up to three times per panel, by watching a
// rewarded video.
//
// Draws: the opening one is free and always offers the lowest tier that still has relics; the coin
// and video draws pick each card's tier by weight (the video's weights favour the rarer tiers), then
// a relic of that tier, never one card twice. One draw runs at a time: a coin redraw asked for while
// another draw runs is dropped without charge, and the redraw of a watched video waits for the
// running draw and then runs. Once a card is taken or the panel is closed, nothing more is drawn or
// charged, and the level advances exactly once.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Game/State/RelicId.h"
#include "Game/State/RelicSelectionConfig.h"
#include "Platform/RewardedAdMgr.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

enum class RefreshType : int32_t { Free = 0, Coin = 1, Adv = 2 };

std::string_view RefreshTypeName(RefreshType type);

class SelectRelicUI : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/SelectRelicUI.prefab";

  using RelicsByTier = std::map<RelicTier, std::vector<RelicId>>;
  using TierWeights = std::map<RelicTier, float>;

  // ---- bound by the template ----
  Engine::Ref<Engine::Node> selectRelic;  // the panel body, popped in
  Engine::Ref<Engine::Button> Close;
  Engine::Ref<Engine::Button> CoinRefresh;  // with a child text "Number": the next price
  Engine::Ref<Engine::Button> AdRefresh;    // its first text: the video redraws left
  Engine::Ref<Engine::Node> Content;        // parent of the cards
  Engine::Ref<Engine::Text> ExtraInfo;      // the player's coins

  std::vector<RelicId> currentRelicOptions;
  bool isRefreshing = false;
  int coinRefreshCount = 0;
  int adRefreshCount = 0;
  int baseCoinRefreshCost = 8;
  int maxAdRefreshPerLevel = 3;
  bool isSelectOK = false;

  // Binds the buttons, fills the labels, listens for video outcomes, then (one task nobody awaits)
  // the popup sound, the free draw and the pop-in.
  void Start() override;
  void OnDestroy() override;

  // Closes the panel and starts the next level; nothing once a card was taken or the panel closed.
  void OnCloseClick();
  void OnCoinRefreshClick();
  void OnAdRefreshClick();
  // E_OnAdVideoClosed: for the relic refresh role, the outcome panel; a watched video's redraw
  // runs when its button is pressed.
  void OnAdVideoClosed(RewardedAdMgr::AdvID advID, bool isReward);
  // One draw of the given kind (see the file comment).
  Engine::Task<void> RefreshRelicUI(RefreshType refreshType);
  // The cards' callback: gains the relic and goes on to the next level, once.
  void OnRelicSelected(RelicId selectedRelicId);

  int GetCoinRefreshCost() const;

  // ---- the draw rules (static, on the global random) ----
  // The unowned catalogue relics by tier, in catalogue order; all four tiers present.
  static RelicsByTier GetAvailableRelicsByTier(const std::set<RelicId>& owned);
  // The free draw: up to `count` relics of the lowest tier that has any, shuffled.
  static std::vector<RelicId> SelectLowestTierRelics(const RelicsByTier& byTier, int count);
  static const TierWeights& GetCoinRefreshWeights();
  static const TierWeights& GetAdRefreshWeights();
  // Up to `count` distinct relics, each by one weighted pick; stops at the first pick that fails.
  static std::vector<RelicId> SelectRelicsWithWeights(const RelicsByTier& byTier, const TierWeights& weights,
                                                      int count);
  // A tier by weight among those with a relic not in `used`, then one of those relics; None when
  // nothing can be picked.
  static RelicId SelectSingleRelicWithWeights(const RelicsByTier& byTier, const TierWeights& weights,
                                              const std::set<RelicId>& used);

 private:
  bool CanRefresh(RefreshType refreshType);
  bool ConsumeRefreshCost(RefreshType refreshType);
  void UpdateExtraInfo();
  void UpdateRefreshButtonsState();
  void ClearCurrentRelics();
  void GenerateRelicsByRefreshType(RefreshType refreshType);
  void FallbackToSimpleRandomSelection();

  Engine::Task<void> RunOpening();
  Engine::Task<void> CreateRelicUI();
  Engine::Task<void> RunSelect(RelicId id);
  Engine::Task<void> RunAdOutcome(bool isReward);
  // Pops the panel and awaits the next level; only the first call acts.
  Engine::Task<void> CloseAndAdvance();

  // The panel has been closed (a card taken and gained, or the close button).
  bool closed_ = false;
};
