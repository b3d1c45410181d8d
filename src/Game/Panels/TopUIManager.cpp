/*
 * Keeps the top bar in step with the player's data. InitTop builds the parts one after another;
 * later OnCoinChange, OnCircleDataChange and AddRelic each update their own part. Badges and icons
 * are cloned asynchronously, so the parent node is looked up again after each wait. Board changes
 * can arrive while badges are still loading, so OnCircleDataChange and RunRebuild share two flags
 * that queue a further pass instead of starting a second one alongside. Clicks on a relic or on
 * the settings button open their panels through the panel stack.
 */
#include "Game/Panels/TopUIManager.h"

#include <exception>
#include <string>

#include "Asset/Loader.h"
#include "Asset/Singleton.h"
#include "Base/SceneObjectUtility.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Panels/PanelKit.h"
#include "Game/Panels/RelicUI.h"
#include "Game/Panels/SetupUI.h"
#include "Game/State/GameLogic.h"
#include "Main/Main.h"
#include "Utils/GameFormat.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace {

Veltrane::Asset::Loader& Assets() { return *Veltrane::Asset::Singleton<Veltrane::Asset::Loader>::Instance(); }
AudioManager& Audio() { return *Veltrane::Asset::Singleton<AudioManager>::Instance(); }

std::shared_ptr<Veltrane::UIPanelStack> Stack() {
  Veltrane::Main* main = Veltrane::Main::Instance();
  return main ? main->PanelStack : nullptr;
}

// Puts a new copy under `parent` at its centre, scale 1.
void PlaceUnder(Engine::Node* copy, Engine::Node* parent) {
  copy->SetParent(parent, false);
  copy->SetLocalPosition({0, 0, 0});
  copy->SetLocalScale({1, 1, 1});
}

// Clears a flag when the scope ends, however it ends.
struct ClearOnExit {
  bool& flag;
  ~ClearOnExit() { flag = false; }
};

}  // namespace

std::string TopUIManager::FactionBadgePath(int faction) {
  return "Assets/Pellmont/Res/Prefabs/Faction/" + std::to_string(faction) + ".prefab";
}

std::string TopUIManager::RelicPicturePath(RelicId relicId) {
  return "Assets/Pellmont/Res/Sprite/Relic/" + std::to_string(static_cast<int>(relicId)) + ".png";
}

std::shared_ptr<PlayerDB> TopUIManager::Player() const {
  GameLogic* logic = gameLogic ? gameLogic : GameLogic::Instance();
  return logic->playerDB;
}

Engine::Task<void> TopUIManager::InitTop() {
  std::shared_ptr<TopUIManager> self = Engine::SharedOf(this);
  std::shared_ptr<PlayerDB> player = self->Player();
  if (!player) {
    Engine::Log::Error("顶部栏初始化失败：没有玩家数据");
    co_return;
  }
  Engine::Task<void> links = self->SetLink(player);
  co_await links;
  Engine::Task<void> relics = self->InitRelic(player);
  co_await relics;
  self->SetCoinLabel(player->Coin());
  self->InitSetupButton();
}

Engine::Task<void> TopUIManager::SetLink(std::shared_ptr<PlayerDB> playerDB) {
  std::shared_ptr<TopUIManager> self = Engine::SharedOf(this);
  if (!playerDB) co_return;
  // A local map, so board changes made while the badges load do not disturb the loop below; they
  // are picked up by the next rebuild.
  PlayerDB::FactionCounts byFaction = playerDB->GetFaction2UnitIdDic();
  if (Engine::Text* text = self->link.Get()) text->SetText(std::to_string(playerDB->CalculateLinkData(byFaction)));
  // The old badges go once, before the first wait. Two overlapping passes would both clear first
  // and then both add, leaving duplicates, which is why RunRebuild runs its passes one at a time.
  SceneObjectUtility::DestroyAllChildren(self->factions.Get());
  for (const auto& [faction, kinds] : byFaction) {
    const int n = static_cast<int>(kinds.size());
    Engine::Task<std::shared_ptr<Engine::Node>> cloning =
        Assets().Clone_Async(FactionBadgePath(static_cast<int>(faction)));
    std::shared_ptr<Engine::Node> badge = co_await cloning;
    // A badge that cannot be cloned is skipped, and the remaining factions still get theirs.
    if (!badge) continue;
    Engine::Node* parent = self->factions.Get();
    if (!parent) {
      // The bar went away meanwhile.
      badge->Destroy();
      co_return;
    }
    PlaceUnder(badge.get(), parent);
    if (Engine::Node* label = badge->Find("Label")) {
      if (auto* text = label->GetComponent<Engine::Text>()) text->SetText(std::to_string(n));
    }
  }
}

Engine::Task<void> TopUIManager::InitRelic(std::shared_ptr<PlayerDB> playerDB) {
  std::shared_ptr<TopUIManager> self = Engine::SharedOf(this);
  if (!playerDB) co_return;
  self->RelicContentWidth(playerDB->RelicData);
  // A copy, because AddRelic may append to RelicData during the waits below, which could
  // invalidate the loop's iterators. Awaiting each icon in turn keeps them in the list's order.
  std::vector<RelicId> relics = playerDB->RelicData;
  for (RelicId relic : relics) {
    Engine::Task<void> adding = self->AddRelicIcon(relic);
    co_await adding;
  }
}

Engine::Task<void> TopUIManager::AddRelicIcon(RelicId relicId) {
  std::shared_ptr<TopUIManager> self = Engine::SharedOf(this);
  Engine::Task<std::shared_ptr<Engine::Node>> cloning = Assets().Clone_Async(RelicIconPath);
  std::shared_ptr<Engine::Node> icon = co_await cloning;
  if (!icon) co_return;
  Engine::Node* strip = self->relicContent.Get();
  if (!strip) {
    // The copy is not attached to the bar yet, so it is destroyed here and not left behind without
    // a parent.
    icon->Destroy();
    co_return;
  }
  PlaceUnder(icon.get(), strip);
  Engine::Ref<Engine::Image> image(icon->GetComponent<Engine::Image>());
  // Bound before the picture is loaded, so the icon already answers clicks while its picture is on
  // the way.
  PanelKit::BindClick<TopUIManager>(icon->GetComponent<Engine::Button>(), self.get(),
                                    [relicId](TopUIManager& bar) { bar.OnRelicClick(relicId); });
  Engine::Task<bool> picture = PanelKit::LoadSprite(image, RelicPicturePath(relicId), icon.get());
  co_await picture;
}

// Not a coroutine itself: the relic is recorded during the call, and the icon follows in the
// returned task. RelicData keeps the order and RelicSet answers membership, so both must change
// together. A relic already owned changes nothing and gives a completed task.
Engine::Task<void> TopUIManager::AddRelic(RelicId relicId) {
  std::shared_ptr<PlayerDB> player = Player();
  if (!player || player->RelicSet.count(relicId)) return Engine::CompletedTask();
  player->RelicData.push_back(relicId);
  player->RelicSet.insert(relicId);
  RelicContentWidth(player->RelicData);
  return AddRelicIcon(relicId);
}

// The handler returns void and awaits nothing: the sound and the opening of the panel are both
// started and left to run.
void TopUIManager::OnRelicClick(RelicId relicId) {
  Audio().PlayClickSound().Forget();
  OpenRelic(relicId).Forget();
}

Engine::Task<void> TopUIManager::OpenRelic(RelicId relicId) {
  std::shared_ptr<Veltrane::UIPanelStack> stack = Stack();
  if (!stack) co_return;
  Engine::Task<std::shared_ptr<RelicUI>> pushing = stack->PushAsync<RelicUI>(RelicUI::ResPath);
  std::shared_ptr<RelicUI> panel = co_await pushing;
  if (!panel) co_return;
  Engine::Task<void> init = panel->Init(relicId);
  co_await init;
}

void TopUIManager::RelicContentWidth(const std::vector<RelicId>& relicData) {
  Engine::Node* content = relicContent.Get();
  if (!content) return;
  const float n = static_cast<float>(relicData.size());
  // Three relics take three icon widths and two gaps, less the width of the view. The empty list
  // has its own case because the formula would count minus one gap.
  const float right =
      relicData.empty() ? -RelicViewWidth : RelicIconWidth * n + RelicIconGap * (n - 1) - RelicViewWidth;
  // The right offset moves; the left one stays where it is.
  Engine::Vec3 position = content->AnchoredPosition();
  Engine::Vec2 size = content->SizeDelta();
  const float pivot = content->Pivot().x;
  // The left edge is worked out from the pivot and the position is then rebuilt around it. With
  // pivot 0.5, x 100 and width 200 the left edge is 0; a right edge of 300 gives width 300 and x
  // 150, and the left edge is still 0.
  const float left = position.x - size.x * pivot;
  size.x = right - left;
  position.x = left + size.x * pivot;
  content->SetSizeDelta(size);
  content->SetAnchoredPosition(position);
}

void TopUIManager::SetCoinLabel(int coin) {
  if (Engine::Text* text = coinLabel.Get()) text->SetText(GameFormat::FormatNumber(coin));
}

void TopUIManager::InitSetupButton() {
  PanelKit::BindClick<TopUIManager>(Setup.Get(), this, [](TopUIManager& bar) { bar.OnSetupClick(); });
}

void TopUIManager::OnSetupClick() {
  Audio().PlayClickSound().Forget();
  OpenSetup().Forget();
}

Engine::Task<void> TopUIManager::OpenSetup() {
  std::shared_ptr<Veltrane::UIPanelStack> stack = Stack();
  if (!stack) co_return;
  Engine::Task<std::shared_ptr<SetupUI>> pushing = stack->PushAsync<SetupUI>(SetupUI::ResPath);
  std::shared_ptr<SetupUI> panel = co_await pushing;
  if (!panel) co_return;
  Engine::Task<void> init = panel->Init();
  co_await init;
}

void TopUIManager::OnCoinChange(int, int nowCoin) { SetCoinLabel(nowCoin); }

void TopUIManager::OnCircleDataChange() {
  // Changes during a pass only leave a mark, so three of them lead to one further pass and not
  // three.
  if (isRefreshing) {
    needRefreshAgain = true;
    return;
  }
  RunRebuild().Forget();
}

Engine::Task<void> TopUIManager::RunRebuild() {
  std::shared_ptr<TopUIManager> self = Engine::SharedOf(this);
  self->isRefreshing = true;
  // Declared after self, so it is destroyed first and the flag it refers to still exists. If the
  // flag stayed set after a failure or a cancellation, later changes would only leave their mark
  // and no rebuild would start.
  ClearOnExit release{self->isRefreshing};
  do {
    // Cleared before the rebuild and not after it; otherwise a change that arrives during the wait
    // would be wiped out and the bar would keep old badges.
    self->needRefreshAgain = false;
    std::string failure;
    try {
      // The player is fetched anew for each pass, so a repeat works on the data as it stands then.
      Engine::Task<void> rebuilding = self->SetLink(self->Player());
      co_await rebuilding;
    } catch (const Engine::TaskCanceled&) {
      // A cancellation ends the loop without a log entry or another pass, even if a change is
      // marked.
      co_return;
    } catch (const std::exception& e) {
      failure = e.what();
    }
    // A failed rebuild is logged; a change that came meanwhile still gets its rebuild.
    if (!failure.empty()) Engine::Log::Error("顶部栏刷新失败：" + failure);
  } while (self->needRefreshAgain && !self->IsDestroyed());
}
