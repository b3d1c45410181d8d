#pragma once
// The interaction-phase flags of one game screen, the guards that make the phases exclude one
// another, and the battle's end state with the decision of what follows it (an ad offer or the
// result panel).
//
// Most flags are plain: Begin sets, End clears. Three phases nest and count their depth, so that an
// inner end leaves the outer phase standing: the spin (isBattle: a relic spin inside a spin), the
// passive window (passiveSkill: a passive chain started inside another) and the change of turn
// (TurnChange: from the end-turn press until the next turn's start has run, and the level advance;
// it keeps spins, turn ends, drags and popups out, but not the new turn's free shop refresh).
//
// Hold(phase) begins a phase and returns a scope that ends it however the holder ends; Adopt(phase)
// takes over a phase begun elsewhere. Make a Matrix with std::make_shared: its scopes and its
// battle-end check keep weak or strong links to it.
#include <memory>
#include <optional>

#include "Game/State/PhaseScope.h"
#include "engine/task/Task.h"

class Matrix : public std::enable_shared_from_this<Matrix> {
 public:
  enum class Phase {
    Adv,
    FreshShop,
    Battle,
    Drag,
    Popup,
    EnemyTurn,
    PassiveSkill,
    BattleEnded,
    ShowingResult,
    TurnChange,
  };

  // ---- flags (read through the properties; isAdv and isPopup are also written directly) ----
  bool isAdv = false;
  bool isFreshShop = false;
  bool isDraging = false;
  bool isPopup = false;
  bool isEnemyTurn = false;
  bool isBattleEnded = false;
  bool isShowingResult = false;
  std::optional<bool> battleResult;  // true = victory, false = defeat

  void Begin(Phase phase);
  void End(Phase phase);
  bool Is(Phase phase) const;
  [[nodiscard]] PhaseScope Hold(Phase phase);
  [[nodiscard]] PhaseScope Adopt(Phase phase);

  void BeginAdv() { Begin(Phase::Adv); }
  void EndAdv() { End(Phase::Adv); }
  bool IsAdv() const { return isAdv; }
  void BeginFreshShop() { Begin(Phase::FreshShop); }
  void EndFreshShop() { End(Phase::FreshShop); }
  void BeginBattle() { Begin(Phase::Battle); }
  void EndBattle() { End(Phase::Battle); }
  bool IsBattle() const { return battle_.IsSet(); }
  void BeginDrag() { Begin(Phase::Drag); }
  void EndDrag() { End(Phase::Drag); }
  bool IsDraging() const { return isDraging; }
  void BeginPopup() { Begin(Phase::Popup); }
  void EndPopup() { End(Phase::Popup); }
  bool IsPopup() const { return isPopup; }
  void BeginEnemyTurn() { Begin(Phase::EnemyTurn); }
  void EndEnemyTurn() { End(Phase::EnemyTurn); }
  bool IsEnemyTurn() const { return isEnemyTurn; }
  void BeginPassiveSkill() { Begin(Phase::PassiveSkill); }
  void EndPassiveSkill() { End(Phase::PassiveSkill); }
  bool IsPassiveSkill() const { return passiveSkill_.IsSet(); }
  void BeginBattleEnded() { Begin(Phase::BattleEnded); }
  void EndBattleEnded() { End(Phase::BattleEnded); }
  bool IsBattleEnded() const { return isBattleEnded; }
  void BeginShowingResult() { Begin(Phase::ShowingResult); }
  void EndShowingResult() { End(Phase::ShowingResult); }
  bool IsShowingResult() const { return isShowingResult; }
  bool IsTurnChange() const { return turnChange_.IsSet(); }

  // ---- guards: true only when none of their phases is set ----
  bool CanBattle() const;
  bool CanEnemyTurn() const;
  bool CanPopup() const;
  bool CanDrag() const;
  bool CanFreshShop() const;

  // ---- battle end ----
  // The battle has ended in a defeat.
  bool IsBattleDefeat() const { return isBattleEnded && battleResult.has_value() && !*battleResult; }
  void SetBattleResult(bool isVictory);
  // The battle is open again: ended, showing-result and the result are cleared.
  void ResetBattleEnd();
  // Whether a victory on this level offers the coin-reward video: 1, the even levels up to 10, and
  // the multiples of 5 beyond.
  static bool ShouldShowAdDialog(int levelId);
  // Fire-and-forget: decides what follows the battle's end (see the .cpp).
  void CheckIsBattleEnded();

 private:
  Engine::Task<void> RunCheck(bool isVictory);
  Engine::Task<void> PushOffer(bool isVictory);
  void ShowResult(bool isVictory);
  // The field of a plain phase; null for the counted ones.
  static bool Matrix::*PlainFlag(Phase phase);
  DepthFlag* Counted(Phase phase);

  DepthFlag battle_;
  DepthFlag passiveSkill_;
  DepthFlag turnChange_;
};
