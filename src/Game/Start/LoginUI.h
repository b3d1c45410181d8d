#pragma once
// The sign-in panel, the first screen and the bottom of the panel stack for the whole run. Its one
// button signs the player in with the publishing platform and starts the compliance check for that
// account. The check's result comes through ComplianceCallback(): code 500 admits the player and
// opens the game screen above this panel; after every result the button shows again.
//
// The game screen is a seam: SetGameScreen<T>() names the panel class an admission pushes (the game
// screen's own code registers GameUI there; tests register a panel of their own). Until a class is
// registered, or while its template is not in the catalogue, an admission opens nothing (logged).
// A further admission while that screen is open, or being opened, pushes no second one.
#include <concepts>
#include <functional>
#include <memory>
#include <string>

#include "Main/UIPanel.h"
#include "Main/UIPanelStack.h"
#include "engine/core/Component.h"
#include "engine/task/Task.h"
#include "engine/ui/Button.h"
#include "sdk/publisher/PublisherTypes.h"

class LoginUI : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/LoginUI.prefab";

  // Bound by the template: the start button.
  Engine::Ref<Engine::Button> StartGame;
  // The live sign-in panel, set when it starts.
  static inline Engine::Ref<LoginUI> loginUI;

  // The compliance handler (code, message), made on first use; every call returns the same one.
  // It runs on the main thread (a call from another thread is handed over to it).
  static const Sdk::Publisher::ComplianceCallback& ComplianceCallback();

  // The panel class an admission opens.
  // A class with a static Preload(Engine::Object* owner) task has it started when the panel starts,
  // with a holder the panel lets go of once the screen is open.
  template <Veltrane::UIPanel T>
  static void SetGameScreen() {
    GameScreen() = {std::string(T::ResPath), [](const Veltrane::UIPanelStack& s) { return s.Exists<T>(); },
                    &PushGameScreen<T>, nullptr};
    if constexpr (requires(Engine::Object * owner) {
                    { T::Preload(owner) } -> std::same_as<Engine::Task<void>>;
                  })
      GameScreen().preload = [](Engine::Object* owner) { return T::Preload(owner); };
  }
  static void ClearGameScreen() { GameScreen() = {}; }

  void Start() override;
  // Click sound, button hidden, sign-in; with an account the compliance check starts, without one
  // the button shows again. Fire-and-forget.
  void OnStartGameClick();

 private:
  struct GameScreenEntry {
    std::string resPath;
    std::function<bool(const Veltrane::UIPanelStack&)> isOpen;
    std::function<Engine::Task<void>(std::shared_ptr<Veltrane::UIPanelStack>)> push;
    std::function<Engine::Task<void>(Engine::Object*)> preload;
  };
  static GameScreenEntry& GameScreen();

  template <Veltrane::UIPanel T>
  static Engine::Task<void> PushGameScreen(std::shared_ptr<Veltrane::UIPanelStack> stack) {
    Engine::Task<std::shared_ptr<T>> pushing = stack->PushAsync<T>(std::string(T::ResPath));
    co_await pushing;
  }

  Engine::Task<void> RunStartGame();
  static Engine::Task<void> OnComplianceResult(int code);
  static Engine::Task<void> OpenGameScreen();
  void SetStartGameShown(bool shown);
  // Lets go of what was loaded ahead for the game screen (the screen's own views hold it now).
  static void DropPreload();

  // Holds what is loaded ahead for the game screen while this panel waits.
  Engine::Ref<Engine::Node> preloadHolder_;

  static inline bool openingGameScreen_ = false;
  static inline bool missingScreenReported_ = false;
};
