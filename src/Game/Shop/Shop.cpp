/*
 * Takes one offer card through display, drag and purchase. Init stores the offer and loads its
 * pictures; OnBeginDrag hides the content and makes a UnitActor with a view that follows the
 * pointer. OnEndDrag gets the drop target and HandleSlotDrop sends the drop to SetUnitToSlot or
 * ExchangeOrCombine. A drop finishes in Bought, which leaves actor and view to the board, or in
 * ResetDrag, which discards them and shows the card again. The Matrix phase flags are shared with
 * ShopManager, so a drag begun here must also be ended here.
 */
#include "Game/Shop/Shop.h"

#include "Asset/Loader.h"
#include "Asset/Singleton.h"
#include "Game/Battle/BattleManager.h"
#include "Game/Board/GameUI.h"
#include "Game/Board/Unit.h"
#include "Game/Board/UnitManager.h"
#include "Game/Board/UnitSlot.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Effects/ToastManager.h"
#include "Game/Panels/PanelKit.h"
#include "Game/Panels/SaleUI.h"
#include "Game/State/GameLogic.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/OneUnit.h"
#include "Game/State/PathMgr.h"
#include "Game/State/RelicManager.h"
#include "Game/State/UnitActor.h"
#include "Game/State/UnitId.h"
#include "Main/Main.h"
#include "Utils/GameFormat.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace {

Veltrane::Asset::Loader& Assets() { return *Veltrane::Asset::Singleton<Veltrane::Asset::Loader>::Instance(); }

std::shared_ptr<Matrix> Flags() { return LiveScreen::GetMatrix(); }

constexpr const char* kNotEnoughCoins = "金币不足，无法购买该单位";

}  // namespace

std::string Shop::RankPath(int rank) { return "Assets/Pellmont/Res/Sprite/Game/Shop-" + std::to_string(rank) + ".png"; }

void Shop::Start() {
  if (!canvasGroup) {
    Engine::Node* node = GetNode();
    if (node) canvasGroup = node->GetComponent<Engine::CanvasGroup>();
    if (!canvasGroup && node) canvasGroup = node->AddComponent<Engine::CanvasGroup>();
  }
}

// The fields are set before the task is handed back, so the caller can rely on them while the
// pictures are still loading.
Engine::Task<void> Shop::Init(Engine::Canvas* screenCanvas, int index, std::shared_ptr<const OneUnit> offer,
                              bool tookCopy) {
  canvas = screenCanvas;
  posIndex = index;
  oneUnit = std::move(offer);
  fromPool = tookCopy;
  return RunInit();
}

Engine::Task<void> Shop::RunInit() {
  // self keeps the card alive across the awaits, and the local offer keeps pictures and numbers
  // from one offer even if oneUnit changes meanwhile.
  std::shared_ptr<Shop> self = Engine::SharedOf(this);
  std::shared_ptr<const OneUnit> offer = self->oneUnit;
  if (!offer) co_return;
  Engine::Task<bool> rank = PanelKit::LoadSprite(self->rankBg, RankPath(offer->rank), self.get());
  co_await rank;
  Engine::Task<bool> icon = PanelKit::LoadSprite(self->faction, PathMgr::GetFactionPath(*offer), self.get());
  co_await icon;
  Engine::Task<bool> picture = PanelKit::LoadSprite(self->avatar, PathMgr::GetUnitAvatarPath(*offer), self.get());
  co_await picture;
  // The results of the three loads are not read, so a picture that reports false still leaves
  // attack and price filled in.
  if (Engine::Text* text = self->attack.Get()) text->SetText(GameFormat::FormatNumber(offer->attack));
  if (Engine::Text* text = self->coin.Get()) text->SetText(GameFormat::FormatNumber(offer->price));
}

void Shop::SetShop(bool isActive) {
  PanelKit::SetShown(faction.Get(), isActive);
  PanelKit::SetShown(avatar.Get(), isActive);
  if (Engine::Text* text = attack.Get())
    PanelKit::SetShown(text->GetNode() ? text->GetNode()->Parent() : nullptr, isActive);
  if (Engine::Text* text = coin.Get())
    PanelKit::SetShown(text->GetNode() ? text->GetNode()->Parent() : nullptr, isActive);
}

void Shop::SetTakesHits(bool on) {
  if (Engine::CanvasGroup* group = canvasGroup.Get()) group->SetBlocksRaycasts(on);
}

Unit* Shop::DraggedView() const {
  Engine::Node* node = unitGo.Get();
  return node ? node->GetComponent<Unit>() : nullptr;
}

// ---------------------------------------------------------------- click

void Shop::OnPointerClick(Engine::PointerEventData&) {
  if (oneUnit) OpenInfo(oneUnit).Forget();
}

// Static and given its own shared_ptr, so the popup can still be filled if the card is destroyed
// during the push.
Engine::Task<void> Shop::OpenInfo(std::shared_ptr<const OneUnit> offer) {
  Veltrane::Main* main = Veltrane::Main::Instance();
  std::shared_ptr<Veltrane::UIPanelStack> stack = main ? main->PanelStack : nullptr;
  if (!stack) co_return;
  Engine::Task<std::shared_ptr<SaleUI>> pushing = stack->PushAsync<SaleUI>(SaleUI::ResPath);
  std::shared_ptr<SaleUI> panel = co_await pushing;
  if (!panel) co_return;
  Engine::Task<void> init = panel->Init(offer);
  co_await init;
}

// ---------------------------------------------------------------- drag

void Shop::OnBeginDrag(Engine::PointerEventData& data) {
  if (IsDragging() || bought_ || !oneUnit) return;
  std::shared_ptr<Matrix> matrix = Flags();
  if (!matrix || !matrix->CanDrag()) return;
  // From here the drag phase is held; the failure branch below, OnEndDrag, CancelDrag and
  // OnDestroy are the places that release it.
  matrix->BeginDrag();
  Engine::Log::Info("Shop OnBeginDrag");
  dragPointer_ = data.pointerId;
  SetShop(false);
  SetTakesHits(false);
  // A copy the pool never gave is not one a sale may give back.
  unitActor = std::make_shared<UnitActor>(-1, oneUnit, 1, fromPool ? UnitOrigin::FromPool : UnitOrigin::Summoned);
  Engine::Canvas* layer = canvas.Get();
  Engine::Node* view = CreateUnit(unitActor, layer ? layer->GetNode() : nullptr);
  if (!view) {
    // Nothing to drag: the drag ends at once and the card is on sale again.
    Engine::Log::Error("商店拖拽：无法创建单位视图");
    matrix->EndDrag();
    ResetDrag();
    return;
  }
  unitGo = view;
  Engine::CanvasGroup* group = view->GetComponent<Engine::CanvasGroup>();
  if (!group) group = view->AddComponent<Engine::CanvasGroup>();
  // The view lies under the pointer, so it must let raycasts through to the slots beneath.
  // SetUnitToSlot turns them on again.
  group->SetBlocksRaycasts(false);
  if (Unit* unit = view->GetComponent<Unit>()) {
    unit->canvasGroup = group;
    unit->SetStarAttack(false);
  }
  view->SetPosition(Engine::Vec3(data.position.x, data.position.y, 0));
}

// Clones the unit template and dresses it from the actor. Only a failed clone gives null; a
// missing picture is logged and the view is still returned.
Engine::Node* Shop::CreateUnit(const std::shared_ptr<UnitActor>& actor, Engine::Node* parent) {
  std::shared_ptr<Engine::Node> copy = Assets().Clone(Unit::ResPath);
  if (!copy) return nullptr;
  copy->SetParent(parent, false);
  copy->SetLocalPosition({0, 0, 0});
  copy->SetLocalScale({1, 1, 1});
  const std::string path = PathMgr::GetUnitAvatarPath(*actor);
  std::shared_ptr<Engine::Sprite> sprite = Assets().LoadAsset<Engine::Sprite>(path, copy.get());
  if (!sprite) Engine::Log::Error("Failed to load sprite: " + path);
  // Stars and attack are the offer's own, with or without its picture.
  if (Unit* unit = copy->GetComponent<Unit>()) {
    if (sprite) unit->SetAvatar(sprite);
    unit->SetStar(actor->star);
    unit->RefreshAttackView(true, actor);
    unit->canvas = canvas;
  }
  return copy.get();
}

void Shop::OnDrag(Engine::PointerEventData& data) {
  if (data.pointerId != dragPointer_) return;
  std::shared_ptr<Matrix> matrix = Flags();
  if (!matrix || !matrix->isDraging) return;
  if (Engine::Node* view = unitGo.Get()) view->SetPosition(Engine::Vec3(data.position.x, data.position.y, 0));
}

// The pointer id is cleared and the phase ended before the target is judged, so the ResetDrag
// calls below need no EndDrag and a later CancelDrag finds nothing to cancel.
void Shop::OnEndDrag(Engine::PointerEventData& data) {
  if (!IsDragging() || data.pointerId != dragPointer_) return;
  dragPointer_ = NoPointer;
  if (std::shared_ptr<Matrix> matrix = Flags()) matrix->EndDrag();
  UnitSlot* target = UnitSlot::DropTargetOf(data.pointerId);
  if (!target || !unitGo || target->Slot() < 0 || target->Slot() >= UnitSlot::Places) {
    ResetDrag();
    return;
  }
  // Only wheel slots are asked for their lock; a locked one turns the drop into a cancel before
  // any coin is touched.
  if (target->IsWheel() && target->isLock()) {
    ResetDrag();
    return;
  }
  HandleSlotDrop(target->Slot());
}

void Shop::HandleSlotDrop(int slotIndex) {
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  if (!player || slotIndex < 0 || slotIndex >= PlayerDB::BoardPlaces) {
    ResetDrag();
    return;
  }
  if (player->CircleData[static_cast<size_t>(slotIndex)]) {
    ExchangeOrCombine(slotIndex);
  } else {
    SetUnitToSlot(slotIndex);
  }
}

// Expects an empty place: HandleSlotDrop comes here for a null entry, TryExchange after moving the
// occupant away. All checks precede the payment, so a refused purchase costs nothing.
void Shop::SetUnitToSlot(int slotIndex) {
  GameLogic* logic = GameLogic::Instance();
  std::shared_ptr<PlayerDB> player = logic->playerDB;
  GameUI* screen = GameUI::instance.Get();
  UnitManager* board = screen ? screen->GetUnitManager() : nullptr;
  UnitSlot* target = board ? board->GetUnitSlot(slotIndex) : nullptr;
  if (!player || !target || !unitActor || !oneUnit) {
    ResetDrag();
    return;
  }
  const int price = oneUnit->price;
  // A balance equal to the price is enough: with 3 coins and a price of 3, 3 < 3 is false and the
  // purchase goes on; with 2 coins the drag is cancelled.
  if (player->Coin() < price) {
    ToastManager::ShowToast(kNotEnoughCoins);
    ResetDrag();
    return;
  }
  player->SubCoin(price);
  Engine::Log::Info("成功购买单位：" + std::string(ToString(oneUnit->unitId)) + "，价格：" + std::to_string(price));
  std::shared_ptr<UnitActor> bought = unitActor;
  logic->SetUnitActor(slotIndex, bought, true);
  RelicManager::OnUnitBought();
  if (Engine::Node* view = unitGo.Get()) {
    // The dragged view itself becomes the board view, so what OnBeginDrag switched off, raycasts
    // and SetStarAttack, is switched on again here.
    view->SetParent(target->GetNode(), false);
    view->SetLocalPosition({0, 0, 0});
    view->SetLocalScale({1, 1, 1});
    if (auto* group = view->GetComponent<Engine::CanvasGroup>()) group->SetBlocksRaycasts(true);
    if (Unit* unit = view->GetComponent<Unit>()) {
      unit->slotIndex = slotIndex;
      target->SetUnit(unit);
      unit->SetStarAttack(true);
    }
  }
  UnitSlot::HighLightSlot = nullptr;
  Veltrane::Asset::Singleton<AudioManager>::Instance()->PlayUnitPlaceSound().Forget();
  if (BattleManager* battle = screen->battleManager.Get()) battle->OnUnitBought();
  Bought();
}

// An occupant with the same unitId is first offered to CombineUnit; a refusal or a different kind
// leads to an exchange. Too few coins for a merge cancel at once, without trying the exchange.
void Shop::ExchangeOrCombine(int destSlot) {
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  GameUI* screen = GameUI::instance.Get();
  if (!player || !screen || !unitActor || !oneUnit) {
    ResetDrag();
    return;
  }
  std::shared_ptr<UnitActor> occupant = player->CircleData[static_cast<size_t>(destSlot)];
  if (occupant && occupant->oneUnit && occupant->oneUnit->unitId == oneUnit->unitId) {
    const int price = oneUnit->price;
    if (player->Coin() < price) {
      Engine::Log::Info(kNotEnoughCoins);
      ResetDrag();
      return;
    }
    std::shared_ptr<UnitActor> bought = unitActor;
    // Coins are taken only after the merge has succeeded, so a refused merge reaches TryExchange
    // unpaid. Bought() drops the reference to the view passed here and does not destroy it.
    if (screen->CombineUnit(DraggedView(), bought, destSlot)) {
      player->SubCoin(price);
      RelicManager::OnUnitBought();
      if (BattleManager* battle = screen->battleManager.Get()) battle->OnUnitBought();
      Bought();
      return;
    }
  }
  TryExchange(destSlot);
}

void Shop::TryExchange(int destSlot) {
  GameLogic* logic = GameLogic::Instance();
  std::shared_ptr<PlayerDB> player = logic->playerDB;
  GameUI* screen = GameUI::instance.Get();
  const int bench = logic->CheckBenchEmptySlot();
  if (!player || !screen || !oneUnit || bench < 0) {
    ResetDrag();
    return;
  }
  // Tested before MoveUnit so that the occupant is not benched for a purchase SetUnitToSlot would
  // refuse. With destSlot 2 and bench 9, the occupant goes from 2 to 9 and the new unit takes 2.
  if (player->Coin() >= oneUnit->price) {
    screen->MoveUnit(destSlot, bench, false);
    SetUnitToSlot(destSlot);
  } else {
    Engine::Log::Info(kNotEnoughCoins);
    ResetDrag();
  }
}

// Clears the references without destroying the view, which now belongs to the board. Content and
// raycasts stay off as OnBeginDrag left them, and bought_ bars further drags.
void Shop::Bought() {
  unitActor = nullptr;
  unitGo = nullptr;
  bought_ = true;
}

// Does not end the drag phase: that has to be done before or beside this call, as OnEndDrag and
// CancelDrag do.
void Shop::ResetDrag() {
  dragPointer_ = NoPointer;
  SetShop(true);
  // The offer keeps the pool copy it was drawn with: nothing goes back to the pool.
  if (unitActor && oneUnit) Engine::Log::Info("购买取消：" + std::string(ToString(oneUnit->unitId)));
  DestroyUnit();
  SetTakesHits(true);
}

void Shop::DestroyUnit() {
  unitActor = nullptr;
  if (Engine::Node* view = unitGo.Get()) view->Destroy();
  unitGo = nullptr;
}

// ShopManager calls this before it replaces a card. The pointer's own OnEndDrag then finds no drag
// and returns.
void Shop::CancelDrag() {
  if (!IsDragging()) return;
  if (std::shared_ptr<Matrix> matrix = Flags()) matrix->EndDrag();
  ResetDrag();
}

void Shop::OnDestroy() {
  // A card destroyed during its drag takes its dragged view with it and ends the drag phase.
  if (IsDragging()) {
    if (std::shared_ptr<Matrix> matrix = Flags()) matrix->EndDrag();
    dragPointer_ = NoPointer;
  }
  // After a purchase unitGo is already null, so the unit placed on the board outlives the card.
  DestroyUnit();
}
