#pragma once
// SIGINT and SIGTERM for a headless run. While an object of this class lives, the first of the two
// signals only notes that it came: the run looks at Received() between frames and ends itself
// (its report so far, its own clean-up, the exit code ExitCode()). A second signal, for a run that
// does not get to its next frame, ends the process at once. The handlers that were there before
// come back when the object goes.
#include <csignal>

namespace Engine {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that asked the run to stop (SIGINT or SIGTERM), or 0.
  static int Received();
  // The exit code of a run that a signal ended: 128 + its number (130 for SIGINT, 143 for SIGTERM).
  static int ExitCode(int signal) { return 128 + signal; }
  // "SIGINT", "SIGTERM", or the number.
  static const char* Name(int signal);

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

}  // namespace Engine
