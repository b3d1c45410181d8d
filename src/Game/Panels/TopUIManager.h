#pragma once
// The top bar of the game screen: the link count (how many wheel slots a spin selects), one badge
// per faction on the wheel with its number of distinct unit kinds, the player's coins, the strip of
// owned relic icons (a click opens the relic's detail) and the settings button. Filled once when the
// screen starts, then kept current by events: coins at once, board and link changes through a
// coalesced rebuild (a burst of changes during a rebuild leads to exactly one more), relics as they
// are gained.
//
// The rebuild's busy flag is released however a rebuild ends (a failure is logged), so the bar
// never stops following the board.
#include <memory>
#include <vector>

#include "Game/State/RelicId.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

class GameLogic;
class PlayerDB;

class TopUIManager : public Engine::Component {
 public:
  static constexpr const char* RelicIconPath = "Assets/Pellmont/Res/Prefabs/Relic.prefab";
  // The strip's view width and one icon's width and gap: the content's right offset for n icons is
  // 100 n + 2 (n - 1) - 703.676 (100 n - 703.676 for none).
  static constexpr float RelicViewWidth = 703.676f;
  static constexpr float RelicIconWidth = 100;
  static constexpr float RelicIconGap = 2;

  // ---- bound by the template ----
  Engine::Ref<Engine::Text> link;
  Engine::Ref<Engine::Node> factions;
  Engine::Ref<Engine::Text> coinLabel;
  Engine::Ref<Engine::ScrollRect> relicView;
  Engine::Ref<Engine::Node> relicContent;
  Engine::Ref<Engine::Button> Setup;
  // ---- state ----
  GameLogic* gameLogic = nullptr;
  bool isRefreshing = false;
  bool needRefreshAgain = false;

  void Init(GameLogic* logic) { gameLogic = logic; }
  // Link count and badges, the relic strip, the coins and the settings button.
  Engine::Task<void> InitTop();
  Engine::Task<void> SetLink(std::shared_ptr<PlayerDB> playerDB);
  Engine::Task<void> InitRelic(std::shared_ptr<PlayerDB> playerDB);
  // One icon at the end of the strip.
  Engine::Task<void> AddRelicIcon(RelicId relicId);
  // Gives the player a relic (list and set) and shows its icon; running its effect is the caller's
  // business. A relic the player owns already changes nothing.
  Engine::Task<void> AddRelic(RelicId relicId);
  // Fire-and-forget: the relic's detail popup. No phase guard.
  void OnRelicClick(RelicId relicId);
  void RelicContentWidth(const std::vector<RelicId>& relicData);
  void SetCoinLabel(int coin);
  void InitSetupButton();
  // Fire-and-forget: the settings panel. No phase guard.
  void OnSetupClick();

  // ---- listeners (bound by the game screen) ----
  void OnCoinChange(int prevCoin, int nowCoin);
  void OnCircleDataChange();

  // The badge template of a faction (1 to 5).
  static std::string FactionBadgePath(int faction);
  static std::string RelicPicturePath(RelicId relicId);

 private:
  std::shared_ptr<PlayerDB> Player() const;
  Engine::Task<void> RunRebuild();
  static Engine::Task<void> OpenRelic(RelicId relicId);
  static Engine::Task<void> OpenSetup();
};
