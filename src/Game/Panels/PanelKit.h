#pragma once
// Small pieces every popup of the game shares: the pop-in of a panel's body, a sprite loaded into
// one of its images, a button's click bound to a method of a live component, and showing or hiding
// the object of a widget. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class PanelKit {
 public:
  PanelKit() = delete;

  // Scales `body` to 1 over Duration::Time with the OutBack ease (both axes, or only the vertical
  // one). The pop-in is awaited without cancellation: when the body is destroyed meanwhile, the task
  // simply completes. Null completes at once.
  static Engine::Task<void> PopIn(Engine::Node* body);
  static Engine::Task<void> PopInVertical(Engine::Node* body);

  // Loads the sprite at `path` on behalf of `owner` and, when it loads and the image still exists,
  // shows it on the image and enables the image. True when the sprite was shown.
  static Engine::Task<bool> LoadSprite(Engine::Ref<Engine::Image> image, std::string path, Engine::Object* owner);

  // Replaces the button's click listeners by one that calls `action` with the component while it
  // lives. A missing button does nothing. Returns the listener's id (0 when none was added).
  template <class C>
  static int BindClick(Engine::Button* button, C* component, std::function<void(C&)> action) {
    if (!button) return 0;
    button->OnClick().RemoveAllListeners();
    Engine::Ref<C> self(component);
    return button->OnClick().AddListener([self, action = std::move(action)] {
      if (C* c = self.Get()) action(*c);
    });
  }

  // Shows or hides the object that carries the component (nothing when it is missing).
  static void SetShown(Engine::Component* component, bool shown);
  static void SetShown(Engine::Node* node, bool shown);
  static void SetNodeLocalY(Engine::Node* node, float y);
};
