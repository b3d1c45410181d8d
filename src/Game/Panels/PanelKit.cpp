/*
 * Implements the shared popup helpers. Both pop-ins start a scale tween and hand it to AwaitPopIn,
 * which turns a cancelled tween into a normal finish, so a panel's set-up code need not handle it.
 */
#include "Game/Panels/PanelKit.h"

#include "Asset/Loader.h"
#include "Asset/Singleton.h"
#include "Base/Duration.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"

namespace {

// Only cancellation is swallowed; any other exception still reaches whoever awaits the pop-in.
Engine::Task<void> AwaitPopIn(Engine::TweenHandle tween) {
  try {
    co_await tween;
  } catch (const Engine::TaskCanceled&) {
    // The panel went away during its pop-in: nothing is waiting on its look any more.
  }
}

}  // namespace

Engine::Task<void> PanelKit::PopIn(Engine::Node* body) {
  if (!body) return Engine::CompletedTask();
  // No start scale is set here: the body grows from the scale it has at the call.
  Engine::TweenHandle tween = Engine::Tweens::Scale(body, 1.0f, Duration::Time);
  tween.SetEase(Engine::Ease::OutBack);
  return AwaitPopIn(tween);
}

Engine::Task<void> PanelKit::PopInVertical(Engine::Node* body) {
  if (!body) return Engine::CompletedTask();
  // Width and depth keep their present scale, so only the height moves.
  Engine::Vec3 start = body->LocalScale();
  Engine::TweenHandle tween = Engine::Tweens::Scale(body, Engine::Vec3(start.x, 1.0f, start.z), Duration::Time);
  tween.SetEase(Engine::Ease::OutBack);
  return AwaitPopIn(tween);
}

Engine::Task<bool> PanelKit::LoadSprite(Engine::Ref<Engine::Image> image, std::string path, Engine::Object* owner) {
  auto* loader = Veltrane::Asset::Singleton<Veltrane::Asset::Loader>::Instance();
  Engine::Task<std::shared_ptr<Engine::Sprite>> loading = loader->LoadAsset_Async<Engine::Sprite>(path, owner);
  std::shared_ptr<Engine::Sprite> sprite = co_await loading;
  // Resolved after the await, because the image may have been destroyed during the load; the raw
  // pointer is then used without a further suspension.
  Engine::Image* target = image.Get();
  if (!sprite || !target) co_return false;
  target->SetSprite(sprite);
  target->SetEnabled(true);
  co_return true;
}

void PanelKit::SetShown(Engine::Component* component, bool shown) {
  if (component) SetShown(component->GetNode(), shown);
}

void PanelKit::SetShown(Engine::Node* node, bool shown) {
  if (node) node->SetActive(shown);
}

void PanelKit::SetNodeLocalY(Engine::Node* node, float y) {
  if (!node) return;
  // Only y is replaced. The value is an anchored position, so it is relative to the node's
  // anchors.
  Engine::Vec3 p = node->AnchoredPosition();
  node->SetAnchoredPosition(Engine::Vec3(p.x, y, p.z));
}
