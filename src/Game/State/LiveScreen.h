#pragma once
// The rules' way to the live game screen (GameUI::instance): each answer is null when there is no
// live screen or the screen lacks that part, so the rules run without a screen (values change,
// toasts and fly texts are skipped).
#include <memory>

class BattleManager;
class Matrix;
class UnitSlot;
namespace Engine {
class Node;
}

class LiveScreen {
 public:
  static std::shared_ptr<Matrix> GetMatrix();
  static BattleManager* GetBattleManager();
  // The slot view of a board place 0-19.
  static UnitSlot* GetUnitSlot(int slotIndex);
  // The node of a board place's slot view.
  static Engine::Node* GetSlotNode(int slotIndex);
  static Engine::Node* GetHeroNode();
  static Engine::Node* GetEnemyNode();
  // Redraws the unit view of a place 0-19.
  static void RefreshUnit(int slotIndex);
};
