/*
 * Runs the relic choice from the opening draw to the next level. Start launches RunOpening, and
 * each draw, whether free, coin or video, goes through RefreshRelicUI, which checks, charges,
 * clears, picks and builds the cards in that order. A clicked card comes back through
 * OnRelicSelected and RunSelect, and both this route and the close button end in CloseAndAdvance.
 * Three flags coordinate the tasks: isRefreshing admits one draw at a time, isSelectOK admits one
 * choice, and closed_ admits one advance. Coroutines hold a shared pointer to the panel, while
 * callbacks hold a Ref that they test first.
 */
#include "Game/Relics/SelectRelicUI.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "Asset/Loader.h"
#include "Asset/Singleton.h"
#include "Base/Duration.h"
#include "Base/SceneObjectUtility.h"
#include "Game/Board/GameUI.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Effects/ToastManager.h"
#include "Game/Panels/AdvUITool.h"
#include "Game/Panels/ResultUI.h"
#include "Game/Panels/TopUIManager.h"
#include "Game/Relics/RelicBase.h"
#include "Game/State/GameLogic.h"
#include "Game/State/RelicManager.h"
#include "Game/State/RelicMap.h"
#include "Main/Main.h"
#include "Utils/GameFormat.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/task/Scheduler.h"
#include "engine/tween/Tween.h"

namespace {

// Ordered from rarest to most common. SelectLowestTierRelics walks it backwards, so the order
// decides which tier the free draw offers.
constexpr RelicTier kTiers[] = {RelicTier::T1_LEGENDARY, RelicTier::T2_EPIC, RelicTier::T3_RARE, RelicTier::T4_COMMON};

// May be null, so callers test the result before using it.
std::shared_ptr<PlayerDB> Player() { return GameLogic::Instance()->playerDB; }

// Sets a flag for the life of a draw and clears it however the draw ends.
struct FlagGuard {
  // Shared ownership keeps the panel alive until the destructor has written the flag, even if the
  // draw's coroutine outlasts the panel on screen.
  std::shared_ptr<SelectRelicUI> owner;
  explicit FlagGuard(std::shared_ptr<SelectRelicUI> o) : owner(std::move(o)) { owner->isRefreshing = true; }
  ~FlagGuard() { owner->isRefreshing = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;
};

// Replaces the first occurrence of {0}, {1} and so on with the argument of that position. With a
// price of 8 and 5 coins, "需要{0}金币，当前{1}金币" becomes "需要8金币，当前5金币". An argument without a
// placeholder is ignored.
std::string Format(std::string text, std::initializer_list<std::string> args) {
  int i = 0;
  for (const std::string& arg : args) {
    std::string key = "{" + std::to_string(i++) + "}";
    if (size_t at = text.find(key); at != std::string::npos) text.replace(at, key.size(), arg);
  }
  return text;
}

std::string NameOf(RelicId id) {
  const OneRelic* relic = RelicMap::GetRelic(id);
  return relic ? relic->name : std::to_string(static_cast<int32_t>(id));
}

// The relics of a tier's list that are not in `used`, in list order.
std::vector<RelicId> Unused(const std::vector<RelicId>& list, const std::set<RelicId>& used) {
  std::vector<RelicId> out;
  for (RelicId id : list) {
    if (!used.count(id)) out.push_back(id);
  }
  return out;
}

}  // namespace

std::string_view RefreshTypeName(RefreshType type) {
  switch (type) {
    case RefreshType::Free:
      return "Free";
    case RefreshType::Coin:
      return "Coin";
    case RefreshType::Adv:
      return "Adv";
  }
  return "?";
}

void SelectRelicUI::Start() {
  Engine::Ref<SelectRelicUI> self(this);
  // Each listener gets its own copy of the Ref, because it runs long after Start has returned. A
  // button the template left unbound is skipped.
  auto bind = [&self](Engine::Ref<Engine::Button>& button, void (SelectRelicUI::*handler)()) {
    if (Engine::Button* b = button.Get()) {
      b->OnClick().AddListener([self, handler] {
        if (SelectRelicUI* panel = self.Get()) (panel->*handler)();
      });
    }
  };
  bind(Close, &SelectRelicUI::OnCloseClick);
  bind(CoinRefresh, &SelectRelicUI::OnCoinRefreshClick);
  bind(AdRefresh, &SelectRelicUI::OnAdRefreshClick);
  UpdateRefreshButtonsState();
  Base::Events::OnAdVideoClosed::AddListener(this, &SelectRelicUI::OnAdVideoClosed);
  RunOpening().Forget();
}

void SelectRelicUI::OnDestroy() {
  // Pairs with the AddListener in Start, which registered this object by raw pointer; without the
  // removal the event could call a destroyed panel.
  Base::Events::OnAdVideoClosed::RemoveListener(this, &SelectRelicUI::OnAdVideoClosed);
}

Engine::Task<void> SelectRelicUI::RunOpening() {
  std::shared_ptr<SelectRelicUI> self = Engine::SharedOf(this);
  Veltrane::Asset::Singleton<AudioManager>::Instance()->PlayPopupSound().Forget();
  Engine::Task<void> drawing = self->RefreshRelicUI(RefreshType::Free);
  // The pop-in waits for the draw, so the body scales up with its cards already in place. The body
  // is looked up only after the await, since it may be gone by then.
  co_await drawing;
  if (Engine::Node* body = self->selectRelic.Get()) {
    Engine::TweenHandle popIn = Engine::Tweens::Scale(body, 1.0f, Duration::Time);
    popIn.SetEase(Engine::Ease::OutBack);
    co_await popIn;
  }
}

void SelectRelicUI::OnCloseClick() {
  // Once a card is taken, its own flow closes the panel (after the relic was gained).
  if (isSelectOK) return;
  CloseAndAdvance().Forget();
}

Engine::Task<void> SelectRelicUI::CloseAndAdvance() {
  std::shared_ptr<SelectRelicUI> self = Engine::SharedOf(this);
  if (self->closed_) co_return;
  // Set before anything is awaited, so a second caller arriving while the level advances returns
  // at the check above. self keeps the object valid after PopAll has removed the panel.
  self->closed_ = true;
  if (Veltrane::Main* main = Veltrane::Main::Instance(); main && main->PanelStack) {
    main->PanelStack->PopAll<SelectRelicUI>();
  }
  Engine::Task<void> advancing = ResultUI::NextLevel();
  co_await advancing;
}

void SelectRelicUI::OnCoinRefreshClick() { RefreshRelicUI(RefreshType::Coin).Forget(); }

// Only starts the video. The redraw comes later, by way of OnAdVideoClosed, RunAdOutcome and
// RefreshRelicUI, and adRefreshCount rises there and not here.
void SelectRelicUI::OnAdRefreshClick() {
  if (adRefreshCount >= maxAdRefreshPerLevel) {
    ToastManager::ShowToast(Format("广告刷新次数已用完！本关最多{0}次", {std::to_string(maxAdRefreshPerLevel)}));
    return;
  }
  RewardedAdMgr::ShowAutoAd(RewardedAdMgr::AdvID::RelicRefresh);
}

void SelectRelicUI::OnAdVideoClosed(RewardedAdMgr::AdvID advID, bool isReward) {
  // The event carries the outcome of other ad roles too, and those must not redraw the cards.
  if (advID != RewardedAdMgr::AdvID::RelicRefresh) return;
  RunAdOutcome(isReward).Forget();
}

Engine::Task<void> SelectRelicUI::RunAdOutcome(bool isReward) {
  std::shared_ptr<SelectRelicUI> self = Engine::SharedOf(this);
  Engine::Ref<SelectRelicUI> panel(self.get());
  Engine::Task<void> outcome =
      AdvUITool::OnAdVideoClosed(RewardedAdMgr::AdvID::RelicRefresh, isReward, [panel, isReward] {
        if (!isReward) return;
        if (SelectRelicUI* p = panel.Get()) p->RefreshRelicUI(RefreshType::Adv).Forget();
      });
  co_await outcome;
}

Engine::Task<void> SelectRelicUI::RefreshRelicUI(RefreshType refreshType) {
  std::shared_ptr<SelectRelicUI> self = Engine::SharedOf(this);
  if (self->isRefreshing && refreshType != RefreshType::Adv) co_return;  // dropped, nothing charged
  // A watched video has been paid for: its redraw waits for the running draw instead of being lost.
  Engine::Ref<SelectRelicUI> panel(self.get());
  // A loop and not a single wait: if two video redraws wait for the same draw, the first to resume
  // sets the flag again and the second has to go on waiting.
  while (self->isRefreshing) {
    Engine::Task<void> waiting = Engine::WaitUntil([panel] {
      SelectRelicUI* p = panel.Get();
      return !p || !p->isRefreshing;
    });
    co_await waiting;
    if (!panel) co_return;
  }
  // Tested after the wait, because a card may have been taken or the panel closed in the meantime,
  // and before the cost, so that such a draw charges nothing.
  if (self->closed_ || self->isSelectOK || !panel) co_return;

  FlagGuard refreshing(self);
  // The checks come before the clearing, so a coin draw the player can't afford leaves the present
  // cards untouched. Each return from here on releases the flag through the guard.
  if (!self->CanRefresh(refreshType)) co_return;
  if (!self->ConsumeRefreshCost(refreshType)) co_return;
  self->ClearCurrentRelics();
  self->GenerateRelicsByRefreshType(refreshType);
  Engine::Task<void> building = self->CreateRelicUI();
  co_await building;
  self->UpdateRefreshButtonsState();
}

// The price of the next coin redraw, so it grows as soon as the count does: 8 at count 0, 12 at 1,
// 16 at 2.
int SelectRelicUI::GetCoinRefreshCost() const { return baseCoinRefreshCost + 4 * coinRefreshCount; }

bool SelectRelicUI::CanRefresh(RefreshType refreshType) {
  switch (refreshType) {
    case RefreshType::Free:
    case RefreshType::Adv:
      return true;
    case RefreshType::Coin: {
      std::shared_ptr<PlayerDB> player = Player();
      // Without a player record the balance counts as 0, and the draw is refused.
      int coins = player ? player->Coin() : 0;
      int price = GetCoinRefreshCost();
      if (coins >= price) return true;
      ToastManager::ShowToast(
          Format("金币不足！需要{0}金币，当前{1}金币", {std::to_string(price), std::to_string(coins)}));
      return false;
    }
  }
  return false;
}

bool SelectRelicUI::ConsumeRefreshCost(RefreshType refreshType) {
  switch (refreshType) {
    case RefreshType::Free:
      return true;
    case RefreshType::Coin: {
      // Read before the count goes up, so the amount taken is the one CanRefresh compared. Raising
      // the count first would charge 12 for the first redraw instead of 8.
      int price = GetCoinRefreshCost();
      if (std::shared_ptr<PlayerDB> player = Player()) player->SubCoin(price);
      ++coinRefreshCount;
      Engine::Log::Info(
          Format("消耗{0}金币刷新，当前刷新次数：{1}", {std::to_string(price), std::to_string(coinRefreshCount)}));
      return true;
    }
    case RefreshType::Adv:
      ++adRefreshCount;
      Engine::Log::Info(Format("广告刷新成功，剩余次数：{0}", {std::to_string(maxAdRefreshPerLevel - adRefreshCount)}));
      return true;
  }
  return false;
}

// Cards and options go together: GenerateRelicsByRefreshType appends to the list, so leftovers
// would be built again as cards.
void SelectRelicUI::ClearCurrentRelics() {
  SceneObjectUtility::DestroyAllChildren(Content.Get());
  currentRelicOptions.clear();
}

void SelectRelicUI::GenerateRelicsByRefreshType(RefreshType refreshType) {
  try {
    std::shared_ptr<PlayerDB> player = Player();
    const std::set<RelicId> owned = player ? player->RelicSet : std::set<RelicId>{};
    RelicsByTier byTier = GetAvailableRelicsByTier(owned);
    std::vector<RelicId> picked;
    switch (refreshType) {
      case RefreshType::Coin:
        picked = SelectRelicsWithWeights(byTier, GetCoinRefreshWeights(), 3);
        break;
      case RefreshType::Adv:
        picked = SelectRelicsWithWeights(byTier, GetAdRefreshWeights(), 3);
        break;
      // The free draw. It takes no weights and stays within a single tier.
      default:
        picked = SelectLowestTierRelics(byTier, 3);
        break;
    }
    currentRelicOptions.insert(currentRelicOptions.end(), picked.begin(), picked.end());
    std::string names;
    for (RelicId id : picked) names += (names.empty() ? "" : ", ") + std::string(RelicIdName(id));
    Engine::Log::Info(Format("刷新类型{0}生成了{1}个遗迹选项: {2}",
                             {std::string(RefreshTypeName(refreshType)), std::to_string(picked.size()), names}));
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("遗迹生成失败，使用简单随机选择: ") + e.what());
    FallbackToSimpleRandomSelection();
  }
}

SelectRelicUI::RelicsByTier SelectRelicUI::GetAvailableRelicsByTier(const std::set<RelicId>& owned) {
  RelicsByTier byTier;
  // Creates an empty list for each tier, so a tier whose relics are all owned is still present as
  // a key.
  for (RelicTier tier : kTiers) byTier[tier];
  for (RelicId id : RelicMap::GetAllRelicIds()) {
    if (id == RelicId::None || owned.count(id)) continue;
    byTier[RelicSelectionConfig::GetRelicTier(id)].push_back(id);
  }
  return byTier;
}

// Goes from common up to legendary and stops at the first tier with relics. It never tops up from
// the next tier: with two common relics left, the free draw offers two cards even if rare ones
// remain.
std::vector<RelicId> SelectRelicUI::SelectLowestTierRelics(const RelicsByTier& byTier, int count) {
  std::vector<RelicId> result;
  for (auto tier = std::rbegin(kTiers); tier != std::rend(kTiers); ++tier) {
    auto it = byTier.find(*tier);
    if (it == byTier.end() || it->second.empty()) continue;
    Engine::Log::Info(Format("免费刷新选择最低档：找到{0}层级，共{1}个可选遗迹",
                             {std::string(RelicTierName(*tier)), std::to_string(it->second.size())}));
    // Shuffled by sorting on a random key drawn once per relic, in list order.
    std::vector<std::pair<float, RelicId>> keyed;
    for (RelicId id : it->second) keyed.emplace_back(Engine::Random::Value(), id);
    // Compares the random keys alone; relics with equal keys keep their list order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size() && static_cast<int>(i) < count; ++i) result.push_back(keyed[i].second);
    break;
  }
  if (result.empty()) Engine::Log::Warning("没有找到任何可选遗迹！");
  return result;
}

// The shares add up to 1, so with relics left in all tiers a pick is legendary 2% of the time. The
// map is built once, and the returned reference stays valid.
const SelectRelicUI::TierWeights& SelectRelicUI::GetCoinRefreshWeights() {
  static const TierWeights weights = {{RelicTier::T1_LEGENDARY, 0.02f},
                                      {RelicTier::T2_EPIC, 0.18f},
                                      {RelicTier::T3_RARE, 0.40f},
                                      {RelicTier::T4_COMMON, 0.40f}};
  return weights;
}

// Against the coin weights, legendary rises from 2% to 8% and epic from 18% to 25%, while rare and
// common give up the difference.
const SelectRelicUI::TierWeights& SelectRelicUI::GetAdRefreshWeights() {
  static const TierWeights weights = {{RelicTier::T1_LEGENDARY, 0.08f},
                                      {RelicTier::T2_EPIC, 0.25f},
                                      {RelicTier::T3_RARE, 0.35f},
                                      {RelicTier::T4_COMMON, 0.32f}};
  return weights;
}

std::vector<RelicId> SelectRelicUI::SelectRelicsWithWeights(const RelicsByTier& byTier, const TierWeights& weights,
                                                            int count) {
  std::vector<RelicId> result;
  std::set<RelicId> used;
  // Every pick adds to used, so a tier can run dry partway and drop out of the next pick. With two
  // relics left in total, the third pick returns None and the result holds two.
  for (int i = 1; i <= count; ++i) {
    RelicId picked = SelectSingleRelicWithWeights(byTier, weights, used);
    if (picked == RelicId::None) {
      Engine::Log::Warning(Format("第{0}个遗迹选择失败", {std::to_string(i)}));
      break;
    }
    result.push_back(picked);
    used.insert(picked);
  }
  return result;
}

RelicId SelectRelicUI::SelectSingleRelicWithWeights(const RelicsByTier& byTier, const TierWeights& weights,
                                                    const std::set<RelicId>& used) {
  std::vector<std::pair<float, std::vector<RelicId>>> kept;
  float total = 0;
  // Tiers with nothing left are dropped together with their weight, which shares their chance
  // among the rest in proportion. If only rare and common remain under the coin weights, total is
  // 0.80 and each has 0.40 of it, an even chance.
  for (const auto& [tier, weight] : weights) {
    auto it = byTier.find(tier);
    if (it == byTier.end()) continue;
    std::vector<RelicId> left = Unused(it->second, used);
    if (left.empty()) continue;
    kept.emplace_back(weight, std::move(left));
    total += weight;
  }
  // True when no tier has a relic left. It also keeps the random range from being empty.
  if (!(total > 0)) return RelicId::None;
  float x = Engine::Random::Range(0.0f, total);
  float sum = 0;
  // Finds the slice of the total in which x falls. sum repeats the additions that built total in
  // the same order, so it ends at exactly total.
  for (const auto& [weight, relics] : kept) {
    sum += weight;
    if (x <= sum) return relics[Engine::Random::Range(0, static_cast<int>(relics.size()))];
  }
  return RelicId::None;
}

// Used when the tiered draw throws. It ignores tiers and weights and picks uniformly from the
// relics the player lacks.
void SelectRelicUI::FallbackToSimpleRandomSelection() {
  std::shared_ptr<PlayerDB> player = Player();
  std::vector<RelicId> candidates;
  for (RelicId id : RelicMap::GetAllRelicIds()) {
    if (!player || !player->RelicSet.count(id)) candidates.push_back(id);
  }
  int added = 0;
  // n is fixed before the loop, since candidates shrinks with each pick. Erasing the picked entry
  // is what keeps the cards distinct.
  for (int n = std::min<int>(3, static_cast<int>(candidates.size())); added < n; ++added) {
    int at = Engine::Random::Range(0, static_cast<int>(candidates.size()));
    currentRelicOptions.push_back(candidates[at]);
    candidates.erase(candidates.begin() + at);
  }
  Engine::Log::Info(Format("简单随机选择生成了{0}个遗迹选项", {std::to_string(added)}));
}

Engine::Task<void> SelectRelicUI::CreateRelicUI() {
  std::shared_ptr<SelectRelicUI> self = Engine::SharedOf(this);
  auto* loader = Veltrane::Asset::Singleton<Veltrane::Asset::Loader>::Instance();
  Engine::Ref<SelectRelicUI> panel(self.get());
  const std::vector<RelicId> options = self->currentRelicOptions;
  for (RelicId id : options) {
    Engine::Task<std::shared_ptr<Engine::Node>> cloning = loader->Clone_Async(RelicBase::ResPath);
    std::shared_ptr<Engine::Node> card = co_await cloning;
    // A card that could not be cloned is left out, and the remaining options are still built.
    if (!card) continue;
    Engine::Node* content = self->Content.Get();
    if (!panel || !content) {
      // The panel went away meanwhile: the copy must not stay behind as a scene root.
      card->Destroy();
      co_return;
    }
    card->SetParent(content, false);
    if (RelicBase* view = card->GetComponent<RelicBase>()) {
      Engine::Task<void> showing = view->Init(id, [panel](RelicId chosen) {
        if (SelectRelicUI* p = panel.Get()) p->OnRelicSelected(chosen);
      });
      // The next card starts only once this one's picture has loaded, so cards appear in option
      // order and isRefreshing stays set until the last is done.
      co_await showing;
    }
  }
}

void SelectRelicUI::UpdateExtraInfo() {
  std::shared_ptr<PlayerDB> player = Player();
  Engine::Text* info = ExtraInfo.Get();
  // Left unchanged when there is no player or no text.
  if (player && info) info->SetText("已拥有" + GameFormat::FormatNumber(player->Coin()) + "金币");
}

// Called at the start and after each completed draw, when the counts have already gone up, so the
// labels show the next price and the video redraws still left.
void SelectRelicUI::UpdateRefreshButtonsState() {
  UpdateExtraInfo();
  if (Engine::Button* coin = CoinRefresh.Get()) {
    if (Engine::Node* number = coin->GetNode()->Find("Number")) {
      if (auto* label = number->GetComponent<Engine::Text>())
        label->SetText(GameFormat::FormatNumber(GetCoinRefreshCost()));
    }
  }
  if (Engine::Button* ad = AdRefresh.Get()) {
    ad->SetInteractable(adRefreshCount < maxAdRefreshPerLevel);
    if (auto* label = ad->GetNode()->GetComponentInChildren<Engine::Text>(true)) {
      label->SetText(Format("广告刷新 ({0}次)", {std::to_string(maxAdRefreshPerLevel - adRefreshCount)}));
    }
  }
}

void SelectRelicUI::OnRelicSelected(RelicId selectedRelicId) {
  if (isSelectOK || closed_) return;
  // Set at once and not inside the task, so a second click during the awaited AddRelic is ignored.
  // It also stops the close button and any waiting redraw.
  isSelectOK = true;
  RunSelect(selectedRelicId).Forget();
}

Engine::Task<void> SelectRelicUI::RunSelect(RelicId id) {
  std::shared_ptr<SelectRelicUI> self = Engine::SharedOf(this);
  Engine::Log::Info("玩家选择了遗迹: " + NameOf(id));
  GameUI* screen = GameUI::instance.Get();
  // Lock gives a shared pointer that keeps the top bar alive while AddRelic is awaited.
  if (std::shared_ptr<TopUIManager> top = screen ? screen->topUIManager.Lock() : nullptr) {
    Engine::Task<void> adding = top->AddRelic(id);
    co_await adding;
  } else if (std::shared_ptr<PlayerDB> player = Player()) {
    // Without a top bar the relic is still gained.
    player->RelicData.push_back(id);
    player->RelicSet.insert(id);
  }
  // AddRelic only records the relic and shows its icon, so the effect is run here, after the relic
  // is owned and before the next level starts.
  RelicManager::OnOneExecute(id);
  Engine::Task<void> closing = self->CloseAndAdvance();
  co_await closing;
}
