#pragma once
// What the player sees: which screen or panel is on top and takes the presses, and a fingerprint of
// everything that a press can change (the panels and overlays, the objects shown and their labels,
// the phase flags, the run's records). The fingerprint leaves out the transient feedback (text
// toasts), so a refused press that only shows a toast does not count as taken.
#include <cstdint>
#include <string>
#include <vector>

#include "Bot/Driver.h"

class Matrix;

namespace Veltrane::Bot {

enum class Screen {
  Loading,       // nothing to press yet
  SignIn,        // the sign-in panel with its start button
  SignInDialog,  // the publishing stand-in's first-time confirmation
  Leaderboard,   // the publishing stand-in's leaderboard
  AdVideo,       // the rewarded-video stand-in's overlay
  AdOffer,       // AdvUI: revive or coin reward
  AdOutcome,     // AdvConfirmUI
  Result,        // ResultUI
  RelicChoice,   // SelectRelicUI
  Intro,         // StartUI, the level banner
  Sale,          // SaleUI, the unit detail (sale or information)
  Character,     // CharacterUI
  Settings,      // SetupUI
  RelicDetail,   // RelicUI
  Game,          // GameUI with nothing above it
  OtherPanel,    // a panel the bot does not know
};

const char* ScreenName(Screen s);

// The topmost screen or panel.
Screen Look();
// The node of the topmost panel of the stack (null when none).
Engine::Node* TopPanelNode();
// The live game screen's phase flags, or null.
Matrix* LiveMatrix();
// Every phase flag, one bit each (bit 0 isAdv ... bit 8 isShowingResult, bit 9 the change of turn),
// 0 without a game screen.
uint32_t MatrixBits();
// The flags that mean "something is under way": spin, drag, enemy turn, passives, shop refresh,
// and the change of turn while no panel waits for the player.
bool Busy();
std::string DescribeMatrix();

// The live game screen's node, or null.
Engine::Node* GameScreenNode();
// The offer cards of the shop row, by offer index (null where an anchor holds none).
std::vector<Engine::Node*> ShopCards();
// Whether an offer card shows its unit for sale (not being dragged, not bought).
bool CardOnSale(const Engine::Node* card);
// Whether the card still holds the pool copy it was drawn with (on sale or being dragged).
bool CardHoldsCopy(const Engine::Node* card);

// Everything a press can change, hashed.
uint64_t Fingerprint(Driver& driver);
// The active scene tree with its labels, one node a line (for a person looking into a report).
std::string DescribeTree();
// Progress of the run that only a played game makes: (run, level, turn) as one number.
uint64_t RunProgress();

}  // namespace Veltrane::Bot
