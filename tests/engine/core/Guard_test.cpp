// The one exception guard, and the engine's callback sites that rely on it: whatever a callback
// throws, of any type, is logged at the site and the caller goes on.
#include "engine/core/Guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/net/Http.h"
#include "engine/task/Scheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiEvent.h"

using namespace Engine;

namespace {

// The kinds of thing a callback may throw.
struct Thrown {
  const char* name;
  void (*raise)();
  const char* text;  // what the log says of it
};
const Thrown kThrown[] = {
    {"a std::exception", [] { throw std::runtime_error("disk full"); }, "disk full"},
    {"an int", [] { throw 7; }, "unknown exception"},
    {"a string", [] { throw std::string("not an exception"); }, "unknown exception"},
};

TEST(Guard, StopsAnythingThrownAndSaysWhatItWas) {
  for (const Thrown& t : kThrown) {
    SCOPED_TRACE(t.name);
    LogCapture log;
    EXPECT_FALSE(Guard("loading the map", t.raise));
    EXPECT_TRUE(log.Contains(std::string("loading the map failed: ") + t.text, LogLevel::Error));

    std::string said;
    bool sawError = false;
    EXPECT_FALSE(Guard(t.raise, [&](const std::string& text, const std::exception_ptr& e) {
      said = text;
      sawError = e != nullptr;
    }));
    EXPECT_EQ(said, t.text);
    EXPECT_TRUE(sawError);
    EXPECT_EQ(ExceptionText(nullptr, "nothing"), "nothing");
  }
  LogCapture quiet;
  int ran = 0;
  EXPECT_TRUE(Guard("a quiet job", [&ran] { ++ran; }));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(quiet.CountLevel(LogLevel::Error), 0);
  EXPECT_FALSE(Guard([] { throw 1; }, [](const std::string&) { throw 2; })) << "a throwing report is dropped";
}

struct Thrower : Component {
  void (*raise)() = nullptr;
  int updates = 0;
  void Update() override {
    ++updates;
    raise();
  }
};

struct ThrowingTransport : IHttpTransport {
  void (*raise)();
  explicit ThrowingTransport(void (*r)()) : raise(r) {}
  TransportOutcome Perform(const HttpRequest&, IHttpBodySink&) override {
    raise();
    return {};
  }
};

// One engine site that calls code it does not own: installs a callback that throws through `raise`
// and drives the site twice. `ran` counts what the site ran after the throw (the next callback, or
// the second round): the site went on.
struct Site {
  const char* name;
  std::function<void(App& app, void (*raise)(), int& ran)> drive;
  bool logs = true;  // false: the failure becomes the site's result instead of a log line
};

const std::vector<Site>& Sites() {
  static const std::vector<Site> sites = {
      {"a frame hook",
       [](App& app, void (*raise)(), int& ran) {
         app.AddHook(FramePhase::Input, raise);
         app.AddHook(FramePhase::Input, [&ran] { ++ran; });
         app.StepFrame();
       }},
      {"main-thread work",
       [](App& app, void (*raise)(), int& ran) {
         app.GetScheduler().Post(raise);
         app.GetScheduler().Post([&ran] { ++ran; });
         app.StepFrames(2);
       }},
      {"a worker job",
       [](App& app, void (*raise)(), int& ran) {
         app.GetWorkers().Submit(raise);
         app.GetWorkers().Submit([&ran] { ++ran; });
         app.GetWorkers().WaitIdle();
       }},
      {"a wait condition",
       [](App& app, void (*raise)(), int& ran) {
         Task<void> w = WaitUntil([raise]() -> bool {
           raise();
           return true;
         });
         app.StepFrames(2);
         ran += !w.IsCompleted();  // asked again next frame
       }},
      {"a tween's completion",
       [](App& app, void (*raise)(), int& ran) {
         auto n = Node::Create("n");
         TweenHandle h = Tweens::Scale(n.get(), 2.0f, 0.01f).OnComplete(raise);
         app.StepFrames(2);
         ran += h.ToTask().IsCompleted() && !h.ToTask().IsFaulted();
       }},
      {"a component's Update",
       [](App& app, void (*raise)(), int& ran) {
         auto n = Node::Create("n");
         Thrower* c = n->AddComponent<Thrower>();
         c->raise = raise;
         app.StepFrames(2);
         ran += c->updates - 1;
       }},
      {"a UI event listener",
       [](App&, void (*raise)(), int& ran) {
         UiEvent<> clicked;
         clicked.AddListener(raise);
         clicked.AddListener([&ran] { ++ran; });
         clicked.Invoke();
       }},
      {"an HTTP transport",
       [](App&, void (*raise)(), int& ran) {
         ThrowingTransport transport(raise);
         HttpRequest request;
         request.url = "http://localhost/x";
         HttpResponse r = Http::Perform(transport, request, [](int64_t, int64_t) {});
         ran += r.result == HttpResult::NetworkError && !r.error.empty();
       },
       false},
  };
  return sites;
}

TEST(Guard, EveryCallbackSiteLogsWhatACallbackThrowsAndGoesOn) {
  for (const Site& site : Sites()) {
    for (const Thrown& t : kThrown) {
      SCOPED_TRACE(std::string(site.name) + " throwing " + t.name);
      App app;
      LogCapture log;
      int ran = 0;
      site.drive(app, t.raise, ran);
      EXPECT_EQ(ran, 1) << "the site went on after the throw";
      if (site.logs) EXPECT_TRUE(log.Contains(t.text, LogLevel::Error)) << "the failure was logged";
    }
  }
}

}  // namespace
