/*
 * Keeps a single slot with the current face and a handle to the scene object that installed it,
 * and forwards each request through Live, which checks that handle first. Since the check is
 * repeated on every call, callers need no check of their own, but a node they received must not be
 * assumed to outlive the screen.
 */
#include "Game/State/LiveScreen.h"

#include <stdexcept>
#include <utility>

namespace {

constexpr int kBoardPlaces = 20;

struct Installed {
  Engine::Ref<Engine::Object> owner;
  std::shared_ptr<LiveScreen::Face> face;
};

// A function-local static, so the slot is ready on first use whatever the order of static
// initialisation.
Installed& Slot() {
  static Installed installed;
  return installed;
}

// The live screen's face, or null.
LiveScreen::Face* Live() {
  Installed& installed = Slot();
  return installed.owner ? installed.face.get() : nullptr;
}

bool OnBoard(int slotIndex) { return slotIndex >= 0 && slotIndex < kBoardPlaces; }

}  // namespace

void LiveScreen::Install(Engine::Object& owner, std::shared_ptr<Face> face) {
  Slot() = Installed{Engine::Ref<Engine::Object>(&owner), std::move(face)};
}

// The owner is compared because screens may overlap: if a new screen installs before the old one
// is removed, the late Remove must leave the new face in place.
void LiveScreen::Remove(Engine::Object& owner) {
  Installed& installed = Slot();
  if (installed.owner == Engine::Ref<Engine::Object>(&owner)) installed = Installed{};
}

Engine::Ref<Engine::Object> LiveScreen::Owner() { return Live() ? Slot().owner : nullptr; }

std::shared_ptr<Matrix> LiveScreen::GetMatrix() {
  Face* face = Live();
  return face ? face->GetMatrix() : nullptr;
}

Engine::Node* LiveScreen::GetSlotNode(int slotIndex) {
  Face* face = Live();
  return face && OnBoard(slotIndex) ? face->GetSlotNode(slotIndex) : nullptr;
}

Engine::Node* LiveScreen::GetHeroNode() {
  Face* face = Live();
  return face ? face->GetHeroNode() : nullptr;
}

Engine::Node* LiveScreen::GetEnemyNode() {
  Face* face = Live();
  return face ? face->GetEnemyNode() : nullptr;
}

void LiveScreen::RefreshUnit(int slotIndex) {
  Face* face = Live();
  if (face && OnBoard(slotIndex)) face->RefreshUnit(slotIndex);
}

// Returning a completed task rather than an empty one lets callers await the result without asking
// whether a screen exists.
Engine::Task<void> LiveScreen::OnTurnStart() {
  Face* face = Live();
  return face ? face->OnTurnStart() : Engine::CompletedTask();
}

Engine::Task<void> LiveScreen::OnPlayerIsHurt(int hurtValue) {
  Face* face = Live();
  return face ? face->OnPlayerIsHurt(hurtValue) : Engine::CompletedTask();
}

void LiveScreen::AutoPKByRelic() {
  if (Face* face = Live()) face->AutoPKByRelic();
}

Engine::Task<void> LiveScreen::AutoPKByRelicWait() {
  Face* face = Live();
  return face ? face->AutoPKByRelicWait() : Engine::CompletedTask();
}

bool LiveScreen::IsFirstRefreshThisTurn() {
  Face* face = Live();
  return face && face->IsFirstRefreshThisTurn();
}

void LiveScreen::ShowResultUI(bool isVictory) {
  if (Face* face = Live()) face->ShowResultUI(isVictory);
}

Engine::Task<void> LiveScreen::PushAdvUI(bool isVictory) {
  Face* face = Live();
  // Thrown from the call itself, not from the task, so the call must stand inside the caller's try
  // block, as it does in Matrix::PushOffer.
  if (!face) throw std::logic_error("there is no game screen");
  return face->PushAdvUI(isVictory);
}

void LiveScreen::PopAdvUI() {
  if (Face* face = Live()) face->PopAdvUI();
}
