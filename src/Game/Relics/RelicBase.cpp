/*
 * Fills one relic card and reports clicks on it. Awake hooks the button up once, while Init stores
 * the relic and the callback, writes the texts and hands the picture to LoadIcon, whose task the
 * caller can await. OnClick passes the stored relic to that callback.
 */
#include "Game/Relics/RelicBase.h"

#include "Asset/Loader.h"
#include "Asset/Singleton.h"
#include "Game/State/RelicMap.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

std::string RelicBase::IconPathOf(RelicId relicId) {
  std::string path = IconPath;
  // The 3 is the length of "{0}", so relic 101 gives a path ending in RelicD/101.png. The
  // placeholder must be present in IconPath, because replace throws when find returns npos.
  path.replace(path.find("{0}"), 3, std::to_string(static_cast<int32_t>(relicId)));
  return path;
}

void RelicBase::Awake() {
  if (Engine::Button* button = RelicBaseButton.Get()) {
    Engine::Ref<RelicBase> self(this);
    button->OnClick().AddListener([self] {
      if (RelicBase* card = self.Get()) card->OnClick();
    });
  }
}

Engine::Task<void> RelicBase::Init(RelicId id, std::function<void(RelicId)> callback) {
  relicId = id;
  onSelectCallback = std::move(callback);
  const OneRelic* relic = RelicMap::GetRelic(id);
  if (!relic) {
    Engine::Log::Error("找不到遗迹配置: " + std::to_string(static_cast<int32_t>(id)));
    return Engine::CompletedTask();
  }
  if (Engine::Text* name = Name.Get()) name->SetText(relic->name);
  if (Engine::Text* detail = Detail.Get()) detail->SetText(relic->description);
  return LoadIcon(IconPathOf(id));
}

Engine::Task<void> RelicBase::LoadIcon(std::string path) {
  // Holds the card across the await, and the path is taken by value for the same reason: both must
  // outlive the caller's frame.
  std::shared_ptr<RelicBase> self = Engine::SharedOf(this);
  auto* loader = Veltrane::Asset::Singleton<Veltrane::Asset::Loader>::Instance();
  Engine::Task<std::shared_ptr<Engine::Sprite>> loading = loader->LoadAsset_Async<Engine::Sprite>(path, self.get());
  std::shared_ptr<Engine::Sprite> sprite = co_await loading;
  if (Engine::Image* icon = self->Icon.Get()) {
    icon->SetSprite(std::move(sprite));
    icon->SetEnabled(true);
  }
}

void RelicBase::OnClick() {
  const OneRelic* relic = RelicMap::GetRelic(relicId);
  Engine::Log::Info("选择了遗迹: " + (relic ? relic->name : std::to_string(static_cast<int32_t>(relicId))));
  if (onSelectCallback) onSelectCallback(relicId);
}
