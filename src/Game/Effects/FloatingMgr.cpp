/*
 * Sends a short text flying from one object to another. Each value-specific call picks a template
 * path and hands the rest to Fly, which waits for a clone of that template and then for DoFly.
 * DoFly places the clone, moves it to the game screen's canvas and awaits Floating::Initialize, so
 * the task a caller holds spans both the loading and the flight. No state is kept between calls,
 * so flies can overlap.
 */
#include "Game/Effects/FloatingMgr.h"

#include "Asset/Loader.h"
#include "Game/Effects/Floating.h"
#include "Game/Effects/GameScreenCanvas.h"
#include "engine/core/Log.h"

using Veltrane::Asset::Loader;
using Veltrane::Asset::Singleton;

Engine::Task<void> FloatingMgr::FlyCoinText(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition,
                                            Engine::Ref<Engine::Node> targetTransform, std::string text) {
  return Fly(CoinTextPath, std::move(parent), startPosition, std::move(targetTransform), std::move(text));
}
Engine::Task<void> FloatingMgr::FlyShieldText(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition,
                                              Engine::Ref<Engine::Node> targetTransform, std::string text) {
  return Fly(ShieldTextPath, std::move(parent), startPosition, std::move(targetTransform), std::move(text));
}
Engine::Task<void> FloatingMgr::FlyHealthText(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition,
                                              Engine::Ref<Engine::Node> targetTransform, std::string text) {
  return Fly(HealthTextPath, std::move(parent), startPosition, std::move(targetTransform), std::move(text));
}
Engine::Task<void> FloatingMgr::FlyAttackText(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition,
                                              Engine::Ref<Engine::Node> targetTransform, std::string text) {
  return Fly(AttackTextPath, std::move(parent), startPosition, std::move(targetTransform), std::move(text));
}
Engine::Task<void> FloatingMgr::FlyDmgAmp(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition,
                                          Engine::Ref<Engine::Node> targetTransform, std::string text) {
  return Fly(DmgAmpTextPath, std::move(parent), startPosition, std::move(targetTransform), std::move(text));
}

// A coroutine keeps its parameters in its frame across the load, but templatePath is a bare
// pointer: the text it points to must outlive that wait, as the constexpr literals in the header
// do.
Engine::Task<void> FloatingMgr::Fly(const char* templatePath, Engine::Ref<Engine::Node> parent,
                                    Engine::Vec3 startPosition, Engine::Ref<Engine::Node> targetTransform,
                                    std::string text) {
  Engine::Task<std::shared_ptr<Engine::Node>> cloning = Singleton<Loader>::Instance()->Clone_Async(templatePath);
  std::shared_ptr<Engine::Node> clone = co_await cloning;
  if (!clone) co_return;  // the loader has logged why
  Engine::Task<void> flying =
      DoFly(clone, std::move(parent), startPosition, std::move(targetTransform), std::move(text));
  co_await flying;
}

Engine::Task<void> FloatingMgr::DoFly(std::shared_ptr<Engine::Node> Go, Engine::Ref<Engine::Node> parent,
                                      Engine::Vec3 startPosition, Engine::Ref<Engine::Node> targetTransform,
                                      std::string text) {
  Engine::Canvas* canvas = GameScreenCanvas::Get();
  Floating* floating = Go ? Go->GetComponent<Floating>() : nullptr;
  // Tested after the load, because the start object or the game screen may have gone while the
  // clone was being made. The target is not tested here; it is passed on to Initialize.
  if (!Go || Go->IsDestroyRequested() || !parent || !canvas || !floating) {
    if (Go && !floating) Engine::Log::Error("fly text: the template " + Go->Name() + " has no Floating component");
    // On this path nothing else takes over the clone, so it has to be destroyed here.
    if (Go) Go->Destroy();
    co_return;
  }
  // At the start point in the start object's space, then on the canvas, where it no longer follows it.
  Go->SetParent(parent.Get(), true);
  // startPosition is local to the parent, so it must be set while the clone is the parent's child;
  // after the move it would be taken in the canvas's space.
  Go->SetLocalPosition(startPosition);
  Go->SetLocalScale({1, 1, 1});
  Go->SetParent(canvas->GetNode(), true);
  // Position is read after the move, which gives Initialize the start point in world space.
  Engine::Task<void> flying = floating->Initialize(Go->Position(), std::move(targetTransform), std::move(text));
  co_await flying;
}
