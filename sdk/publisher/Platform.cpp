/*
 * Acts as the publishing platform on the local machine: sign-in, compliance check, leaderboard
 * panel and score submission all work on one shared Service and two files. Init has to succeed
 * first; it checks the client's identifiers and loads the stored account, while the scores are
 * read on first use. The public calls start coroutines that wait for the configured delay and then
 * report through a task, a registered callback or the handlers passed in. The shared state has no
 * lock, so calls must come from one thread.
 */
#include "sdk/publisher/Platform.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StringUtil.h"
#include "sdk/common/SdkClock.h"
#include "sdk/publisher/LocalAccountStore.h"
#include "sdk/publisher/LocalScoreStore.h"
#include "sdk/publisher/PublisherOverlay.h"

namespace Sdk::Publisher {

namespace {

using FailureHandler = std::function<void(int, const std::string&)>;

struct Service {
  bool initialised = false;
  bool debug = false;
  PublisherBehaviour behaviour;
  // Set by SetBehaviour, so that a later Init does not replace that behaviour with the one from
  // the settings.
  bool behaviourSet = false;
  ComplianceCallback compliance;
  std::shared_ptr<ILeaderboardCallback> leaderboard;
  std::shared_ptr<IPublisherPresenter> presenter;
  std::optional<Account> account;
  bool accountInMemory = false;                   // signed in for this run only: the account could not be stored
  std::optional<LocalScoreStore::Boards> boards;  // read on first use
  // The sign-in still waiting for its result; SignIn hands it to further callers.
  Engine::Task<Account> pendingSignIn;
  bool leaderboardOpen = false;
};

Service& S() {
  // Built on first use, so it is ready even when a setter is called during the start-up of another
  // static object.
  static Service service;
  return service;
}

void Debug(const std::string& text) {
  if (S().debug) Engine::Log::Info("publisher: " + text);
}

// Exactly `size` ASCII letters and digits, without capitals when `lowerOnly` is set. The cast to
// unsigned char is needed because std::isdigit is undefined for negative values.
bool AllOf(const std::string& s, size_t size, bool lowerOnly) {
  return s.size() == size && std::all_of(s.begin(), s.end(), [lowerOnly](char c) {
           unsigned char u = static_cast<unsigned char>(c);
           return std::isdigit(u) || (c >= 'a' && c <= 'z') || (!lowerOnly && c >= 'A' && c <= 'Z');
         });
}

IPublisherPresenter* Presenter() {
  Service& s = S();
  // The default is made only when something has to be shown, so a presenter set earlier prevents
  // it, and setting a null one brings the default back on the next use. The result may be null;
  // callers test for it.
  if (!s.presenter) s.presenter = MakeDefaultPublisherPresenter();
  return s.presenter.get();
}

LocalScoreStore::Boards& Boards() {
  Service& s = S();
  // Read once per run. After that the copy in memory counts, and changes made to the file from
  // outside are not seen.
  if (!s.boards) s.boards = LocalScoreStore::Load();
  return *s.boards;
}

template <class Fn, class... Args>
void Call(const char* what, const Fn& fn, const Args&... args) {
  // Handlers are optional; an empty one is skipped. The guard below logs a failing handler under
  // the name `what`.
  if (!fn) return;
  Engine::Guard([&] { fn(args...); },
                [what](const std::string& text) {
                  Engine::Log::Error(Engine::StrFormat("publisher: the {0} handler failed: {1}", what, text));
                });
}

// The scopes are taken by value because the coroutine outlives the call that started it. What it
// throws reaches the caller through the returned task.
Engine::Task<Account> SignInFlow(std::vector<std::string> scopes) {
  Service& s = S();
  if (!s.initialised) throw PublisherError("the platform is not initialised");
  if (scopes.empty()) throw PublisherError("no scope was asked for");
  // With an account already present the player is not asked, and the account is returned with its
  // own stored scopes.
  if (!s.account) {
    IPublisherPresenter* presenter = Presenter();
    if (!presenter) throw PublisherError("there is nowhere to ask the player");
    Engine::TaskSource<bool> answer;
    // The task is taken before the presenter is called, so an answer given at once, inside
    // ShowSignInConfirm, is not missed. The handler holds its own copy of the source and may also
    // answer much later.
    Engine::Task<bool> answered = answer.GetTask();
    Debug("asking the player to confirm the sign-in");
    presenter->ShowSignInConfirm(scopes, [answer](bool confirmed) mutable { answer.TrySetResult(confirmed); });
    bool confirmed = co_await answered;
    if (!confirmed) {
      Debug("the player cancelled the sign-in");
      throw SignInCanceled();
    }
    Account created = LocalAccountStore::Create(scopes);
    std::string why;
    // Passing `why` keeps Save from logging an error of its own; the warning below carries the
    // reason instead.
    if (!LocalAccountStore::Save(created, &why)) {
      // Nowhere to keep it (a read-only or full folder, something else in the way): the player
      // still plays, with an account that lasts as long as this run.
      Engine::Log::Warning("publisher: the account cannot be stored in " + LocalAccountStore::FilePath().string() +
                           " (" + why + "); signed in for this run only, and its progress will not be kept");
      S().accountInMemory = true;
    }
    S().account = created;
  }
  Engine::Task<void> wait = WaitRealtime(S().behaviour.resultDelayMs);
  co_await wait;
  // Looked up again, since other code may have changed the shared state during the wait.
  if (!S().account) throw PublisherError("nobody is signed in");
  Debug("signed in");
  co_return *S().account;
}

Engine::Task<void> ComplianceFlow(std::string userIdentifier) {
  Engine::Task<void> wait = WaitRealtime(S().behaviour.resultDelayMs);
  co_await wait;
  Service& s = S();
  // Code and callback are read after the wait, so a change made during the delay still counts. An
  // empty user identifier overrides the configured code, though not a configured message.
  int code = userIdentifier.empty() ? kComplianceNoUser : s.behaviour.complianceCode;
  std::string message = s.behaviour.complianceMessage;
  if (message.empty()) {
    message = code == kComplianceAdmitted ? "admitted" : userIdentifier.empty() ? "no user identifier" : "not admitted";
  }
  Debug(Engine::StrFormat("compliance result {0}", code));
  Call("compliance", s.compliance, code, message);
}

Engine::Task<void> LeaderboardErrorFlow(int code, std::string message) {
  Engine::Task<void> wait = WaitRealtime(S().behaviour.resultDelayMs);
  co_await wait;
  Debug(Engine::StrFormat("leaderboard result {0}", code));
  // Holding a copy keeps the object alive if the handler replaces the leaderboard callback while
  // it runs.
  std::shared_ptr<ILeaderboardCallback> callback = S().leaderboard;
  if (!callback) co_return;
  Engine::Guard(
      [&] { callback->OnLeaderboardResult(code, message); },
      [](const std::string& text) { Engine::Log::Error("publisher: the leaderboard handler failed: " + text); });
}

Engine::Task<void> SubmitFlow(std::vector<ScoreItem> items, std::function<void()> onSuccess, FailureHandler onFailure) {
  Engine::Task<void> wait = WaitRealtime(S().behaviour.resultDelayMs);
  co_await wait;
  Service& s = S();
  // Zero stands for success. The checks below run in order and the first that fails sets the code,
  // so a submission that is both signed out and malformed reports the missing sign-in.
  int code = 0;
  std::string message;
  if (!s.initialised) {
    code = kSubmitRejected, message = "the platform is not initialised";
  } else if (!s.account) {
    code = kLeaderboardNeedsSignIn, message = "nobody is signed in";
  } else if (items.empty() || !std::all_of(items.begin(), items.end(), [](const ScoreItem& i) {
               return Platform::IsValidLeaderboardId(i.leaderboardId);
             })) {
    code = kLeaderboardBadRequest, message = "no score, or a malformed leaderboard identifier";
  } else if (!s.behaviour.submitSucceeds) {
    code = kSubmitRejected, message = "the submission was refused";
  } else {
    // The items are recorded in a copy, so a submission is kept whole or not at all: if the third
    // item would exceed the number of boards, the first two vanish with the copy.
    LocalScoreStore::Boards updated = Boards();
    bool recorded = std::all_of(items.begin(), items.end(), [&](const ScoreItem& i) {
      return LocalScoreStore::Record(updated, i.leaderboardId, *s.account, i.score);
    });
    // Nothing is written when recording failed, and the boards in memory change only after the
    // file has been saved, so the two stay in step.
    if (!recorded || !LocalScoreStore::Save(updated)) {
      code = kSubmitRejected, message = "the scores cannot be stored";
    } else {
      s.boards = std::move(updated);
    }
  }
  // Exactly one of the two handlers is called, after the new boards are in place, so a success
  // handler that calls StoredScores sees them.
  if (code == 0) {
    Debug(Engine::StrFormat("{0} score(s) stored", items.size()));
    Call("submission", onSuccess);
  } else {
    Debug(Engine::StrFormat("submission failed: {0} {1}", code, message));
    Call("submission", onFailure, code, message);
  }
}

}  // namespace

bool Platform::Init(const PlatformOptions& options) {
  Service& s = S();
  // A second call succeeds without looking at its options; the debug flag and the account stay as
  // they are.
  if (s.initialised) {
    Engine::Log::Warning("publisher: already initialised; the first initialisation stays");
    return true;
  }
  // Both form checks come before any change to the state, so a refused Init leaves nothing behind
  // and may be tried again.
  if (!IsValidClientId(options.clientId)) {
    Engine::Log::Error("publisher: initialisation refused: the client identifier has the wrong form");
    return false;
  }
  if (!IsValidClientToken(options.clientToken)) {
    Engine::Log::Error("publisher: initialisation refused: the client token has the wrong form");
    return false;
  }
  if (!s.behaviourSet) s.behaviour = SdkSettings::Load().publisher.behaviour;
  // Set before the first Debug call below, which would otherwise print nothing.
  s.debug = options.debug;
  // What writers of these files that are gone left half-written (a kill between write and rename).
  Engine::RemoveStaleTemporaries(LocalAccountStore::FilePath());
  Engine::RemoveStaleTemporaries(LocalScoreStore::FilePath());
  s.account = LocalAccountStore::Load();
  s.initialised = true;
  Debug(s.account ? "initialised; an account is signed in" : "initialised; nobody is signed in");
  return true;
}

bool Platform::IsInitialised() { return S().initialised; }

bool Platform::AccountHeldInMemory() { return S().account.has_value() && S().accountInMemory; }

void Platform::SetComplianceCallback(ComplianceCallback callback) { S().compliance = std::move(callback); }

void Platform::SetLeaderboardCallback(std::shared_ptr<ILeaderboardCallback> callback) {
  S().leaderboard = std::move(callback);
}

Engine::Task<Account> Platform::SignIn(std::vector<std::string> scopes) {
  Service& s = S();
  // A call during a pending sign-in shares its task, so the player is asked once; the scopes of
  // the later call are not used.
  if (s.pendingSignIn.Valid() && !s.pendingSignIn.IsCompleted()) return s.pendingSignIn;
  Engine::Task<Account> task = SignInFlow(std::move(scopes));
  // A task that has already finished, for example one refused before Init, is not kept.
  s.pendingSignIn = task.IsCompleted() ? Engine::Task<Account>() : task;
  return task;
}

Engine::Task<std::optional<Account>> Platform::CurrentAccount() {
  Service& s = S();
  if (!s.initialised) {
    // The refusal travels in the task like any other failure, so callers handle it in one place
    // instead of also catching a throw.
    return Engine::Task<std::optional<Account>>::FromException(
        std::make_exception_ptr(PublisherError("the platform is not initialised")));
  }
  return Engine::Task<std::optional<Account>>::FromResult(s.account);
}

void Platform::StartCompliance(const std::string& userIdentifier) {
  if (!S().initialised) {
    Engine::Log::Error("publisher: compliance check refused: the platform is not initialised");
    return;
  }
  Debug("compliance check started");
  // Nobody awaits this task; the result arrives through the compliance callback.
  ComplianceFlow(userIdentifier).Forget();
}

void Platform::OpenLeaderboard(const std::string& leaderboardId, const std::string& collection) {
  Service& s = S();
  if (!s.initialised) {
    Engine::Log::Error("publisher: leaderboard refused: the platform is not initialised");
    return;
  }
  // A second request while the panel is open is dropped without a callback, even if its arguments
  // are malformed.
  if (s.leaderboardOpen) return;
  if (!IsValidLeaderboardId(leaderboardId) || collection != kPublicCollection) {
    LeaderboardErrorFlow(kLeaderboardBadRequest, "malformed leaderboard identifier or unknown collection").Forget();
    return;
  }
  if (!s.account) {
    LeaderboardErrorFlow(kLeaderboardNeedsSignIn, "nobody is signed in").Forget();
    return;
  }
  IPublisherPresenter* presenter = Presenter();
  if (!presenter) {
    Engine::Log::Error("publisher: there is nowhere to show the leaderboard");
    return;
  }
  // Set before the presenter is called: one that closes the panel at once would clear the flag
  // first, and setting it afterwards would block every later request.
  s.leaderboardOpen = true;
  Debug("leaderboard opened");
  presenter->ShowLeaderboard(StoredScores(leaderboardId), [] {
    S().leaderboardOpen = false;
    Debug("leaderboard closed");
  });
}

void Platform::SubmitScores(std::vector<ScoreItem> items, std::function<void()> onSuccess,
                            std::function<void(int code, const std::string& message)> onFailure) {
  // There is no check here; SubmitFlow tests the state after the delay, so a call before Init also
  // ends in `onFailure`.
  SubmitFlow(std::move(items), std::move(onSuccess), std::move(onFailure)).Forget();
}

// These three test only length and characters; whether an identifier is known anywhere is not
// asked.
bool Platform::IsValidClientId(const std::string& s) { return AllOf(s, 18, true); }
bool Platform::IsValidClientToken(const std::string& s) { return AllOf(s, 40, false); }
bool Platform::IsValidLeaderboardId(const std::string& s) { return AllOf(s, 18, true); }

void Platform::SetBehaviour(const PublisherBehaviour& behaviour) {
  // A flow already waiting keeps its old delay but takes its result from the new behaviour.
  S().behaviour = behaviour;
  S().behaviourSet = true;
}

PublisherBehaviour Platform::Behaviour() { return S().behaviour; }

void Platform::SetPresenter(std::shared_ptr<IPublisherPresenter> presenter) {
  S().presenter = std::move(presenter);
  // A panel shown by the previous presenter may never report its closing, and the flag left set
  // would block OpenLeaderboard.
  S().leaderboardOpen = false;
}

bool Platform::IsLeaderboardOpen() { return S().leaderboardOpen; }

std::vector<ScoreEntry> Platform::StoredScores(const std::string& leaderboardId) {
  const LocalScoreStore::Boards& boards = Boards();
  // find() does not add a board for an unknown identifier, which gives an empty list. The caller
  // gets a copy that later submissions do not change.
  auto it = boards.find(leaderboardId);
  return it == boards.end() ? std::vector<ScoreEntry>{} : it->second;
}

}  // namespace Sdk::Publisher
