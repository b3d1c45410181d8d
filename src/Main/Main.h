#pragma once
// The application root, placed on a root object of the start scene. When that object starts, Main
// keeps it across scene loads, becomes Main::Instance(), awaits the asset catalogue and then makes,
// in this order, the panel stack (under its own object), the main-thread dispatcher, the text-toast
// host and the sound service, and starts Startup::Start without awaiting it. A failing step ends
// the routine there and reaches only the log. Main thread only.
#include <memory>

#include "Main/UIPanelStack.h"
#include "engine/core/Component.h"
#include "engine/task/Task.h"

namespace Veltrane {

class Main : public Engine::Component {
 public:
  // The root component, set when its start routine begins; null before (or once destroyed).
  static Main* Instance();

  // The one panel stack of the run; null until the catalogue has been read.
  std::shared_ptr<UIPanelStack> PanelStack;

  void Start() override;

 private:
  Engine::Task<void> Run();

  static Engine::Ref<Main> instance_;
};

}  // namespace Veltrane
