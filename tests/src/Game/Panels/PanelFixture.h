#pragma once
// The panels' tests: the real game booted to its sign-in panel on the headless harness, with
// helpers to push a panel of the game over it, read the text toasts on screen and save a screenshot
// for a person to look at (under <build>/screenshots).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Game/Effects/ToastManager.h"
#include "Main/Main.h"
#include "engine/ui/Text.h"
#include "src/Game/BootFixture.h"
#include "support/Workers.h"

namespace PanelTest {

namespace fs = std::filesystem;

class PanelFixture : public BootTest::BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    BootToSignIn();
  }

  // Pushes a panel of class T from its template and returns it once the push has finished.
  template <class T>
  std::shared_ptr<T> Push() {
    Engine::Task<std::shared_ptr<T>> pushing = Stack()->PushAsync<T>(std::string(T::ResPath));
    return TestSupport::Await(h.App(), std::move(pushing));
  }
  template <class T>
  void Await(Engine::Task<T> task) {
    TestSupport::Await(h.App(), std::move(task));
  }
  template <class T>
  static bool IsOpen() {
    return Stack() && Stack()->Exists<T>();
  }

  // The messages of the text toasts on screen, oldest first.
  static std::vector<std::string> Toasts() {
    std::vector<std::string> out;
    for (const auto& toast : ToastManager::Instance()->activeToasts) {
      if (ToastG* t = toast.Get(); t && t->info) out.push_back(t->info->GetText());
    }
    return out;
  }
  static bool Toasted(const std::string& message) {
    for (const std::string& t : Toasts()) {
      if (t == message) return true;
    }
    return false;
  }

  // Draws the frame and saves it as <build>/screenshots/<name>.png.
  void Shoot(const std::string& name) {
    fs::path dir = fs::path(VELTRANE_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    h.Draw();
    EXPECT_TRUE(h.Screenshot(dir / (name + ".png")));
  }
};

}  // namespace PanelTest
