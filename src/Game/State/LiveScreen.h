#pragma once
// The rules' one way to the live game screen. The screen installs its Face when it wakes and removes
// it when it goes; a face counts only while the scene object that installed it is not destroyed.
// Everything the rules ask of the screen is here, and every answer may be empty: without a live
// screen the questions answer null or false and the requests do nothing (a task completes at once),
// so the rules run without a screen (values change; toasts, fly texts, relic spins and panels are
// skipped). Main thread only.
#include <memory>

#include "engine/core/Object.h"
#include "engine/task/Task.h"

class Matrix;
namespace Engine {
class Node;
}

class LiveScreen {
 public:
  LiveScreen() = delete;

  // What a screen gives the rules. The static functions below call it only while it is live, and
  // only with a board place 0-19.
  class Face {
   public:
    virtual ~Face() = default;
    // The phase flags of the screen.
    virtual std::shared_ptr<Matrix> GetMatrix() = 0;
    // The node of a board place's slot view, of the hero view, of the enemy view.
    virtual Engine::Node* GetSlotNode(int slotIndex) = 0;
    virtual Engine::Node* GetHeroNode() = 0;
    virtual Engine::Node* GetEnemyNode() = 0;
    // Redraws the unit view of a board place.
    virtual void RefreshUnit(int slotIndex) = 0;
    // The battle component's turn-start passives and hurt passives.
    virtual Engine::Task<void> OnTurnStart() = 0;
    virtual Engine::Task<void> OnPlayerIsHurt(int hurtValue) = 0;
    // A relic spin, not awaited / awaited.
    virtual void AutoPKByRelic() = 0;
    virtual Engine::Task<void> AutoPKByRelicWait() = 0;
    // No successful shop refresh yet this turn.
    virtual bool IsFirstRefreshThisTurn() = 0;
    // The battle component's hand-off to the result panel.
    virtual void ShowResultUI(bool isVictory) = 0;
    // The rewarded-video offer of a level's end (a coin reward after a victory, a revive after a
    // defeat): pushed and set up; fails (throws) when it cannot open. Closing takes it off again.
    virtual Engine::Task<void> PushAdvUI(bool isVictory) = 0;
    virtual void PopAdvUI() = 0;
  };

  // Makes `face` the live screen for as long as `owner` is not destroyed (a later install replaces
  // it). Remove takes it away again, if `owner` installed the face that is live.
  static void Install(Engine::Object& owner, std::shared_ptr<Face> face);
  static void Remove(Engine::Object& owner);
  // The scene object of the live screen: a handle that reads null once that screen is destroyed.
  static Engine::Ref<Engine::Object> Owner();

  static std::shared_ptr<Matrix> GetMatrix();
  static Engine::Node* GetSlotNode(int slotIndex);
  static Engine::Node* GetHeroNode();
  static Engine::Node* GetEnemyNode();
  static void RefreshUnit(int slotIndex);
  static Engine::Task<void> OnTurnStart();
  static Engine::Task<void> OnPlayerIsHurt(int hurtValue);
  static void AutoPKByRelic();
  static Engine::Task<void> AutoPKByRelicWait();
  static bool IsFirstRefreshThisTurn();
  static void ShowResultUI(bool isVictory);
  // Without a screen the push fails as a failed push does.
  static Engine::Task<void> PushAdvUI(bool isVictory);
  static void PopAdvUI();
};
