#pragma once
// Opens a detail popup (the sale panel, the character card) for a click that Matrix::CanPopup
// admitted: sets the popup flag, pushes the panel and awaits its Init. The panel clears the flag
// when it closes; when the push or the panel's set-up fails the flag is cleared here (and a half
// set-up panel is popped), so a failed popup never locks the screen.
#include <exception>
#include <memory>
#include <string>

#include "Game/State/Matrix.h"
#include "Main/Main.h"
#include "Main/UIPanelStack.h"
#include "engine/core/Log.h"
#include "engine/task/Task.h"

template <Veltrane::UIPanel P>
Engine::Task<void> OpenPopup(std::shared_ptr<Matrix> matrix, int initArgument) {
  matrix->BeginPopup();
  Veltrane::Main* main = Veltrane::Main::Instance();
  std::shared_ptr<Veltrane::UIPanelStack> stack = main ? main->PanelStack : nullptr;
  std::shared_ptr<P> panel;
  std::exception_ptr failure;
  bool opened = false;
  try {
    if (stack) {
      Engine::Task<std::shared_ptr<P>> pushing = stack->template PushAsync<P>(std::string(P::ResPath));
      panel = co_await pushing;
    }
    if (panel) {
      Engine::Task<void> init = panel->Init(initArgument);
      co_await init;
      opened = true;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!opened) {
    Engine::Log::Warning("弹窗打开失败：" + std::string(P::ResPath));
    matrix->EndPopup();
    if (panel && stack) stack->template PopAll<P>();
  }
  if (failure) std::rethrow_exception(failure);
}
