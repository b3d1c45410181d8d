// Leaks on purpose, for the leak suppressions' test. "system": a block made and lost inside a
// system library (a D-Bus message nobody frees, from libdbus as SDL's video start-up loads it);
// "ours": a block of our own that nothing frees. Exit code 77: there is no libdbus here.
#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace {
void* volatile sink = nullptr;
}

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "system") {
    void* dbus = dlopen("libdbus-1.so.3", RTLD_NOW);
    if (!dbus) return 77;
    using NewSignal = void* (*)(const char*, const char*, const char*);
    auto newSignal = reinterpret_cast<NewSignal>(dlsym(dbus, "dbus_message_new_signal"));
    if (!newSignal) return 77;
    // On a thread of its own, so that no copy of the pointer stays on a stack the check scans.
    std::thread([newSignal] { newSignal("/probe", "probe.Leak", "Lost"); }).join();
  } else if (what == "ours") {
    std::thread([] {
      sink = std::malloc(64);
      sink = nullptr;
    }).join();
  } else {
    return 2;
  }
  return 0;
}
