// SPDX-License-Identifier: GPL-3.0-or-later
// Signals while the pager is being worked on. The port must end idle whatever
// happens, so no signal whose default would end the program ends it directly:
// Ctrl+C, SIGTERM, a hang-up (closed terminal, dropped SSH session), SIGQUIT,
// SIGUSR1/2, the timer signals, the real-time signals and the rest ask the
// running operation to end through its normal path, which switches the pager
// off. A closed pipe on stdout or stderr (SIGPIPE) is ignored from then on to
// the end of the program: a write fails instead, and the run's own result
// decides the exit code.
#pragma once

#include "link/Stop.h"

namespace zelpaq::cli {

class InterruptScope {
 public:
  // What the first Ctrl+C does: a single operation ends at once; a production
  // run finishes its pass and pause, and only a second Ctrl+C ends it at once.
  // The other signals always end at once. A signal that the starter chose to
  // ignore (a hang-up under nohup, `trap '' USR1`) stays ignored, so such a
  // run goes on; SIGINT, SIGQUIT and SIGTERM are always taken, since a shell
  // ignores the first two for its background jobs on its own.
  enum class FirstCtrlC { CancelNow, StopAfterPass };

  // Signals ask `stop` (the link's) for a stop after the pass or now.
  InterruptScope(Stop& stop, FirstCtrlC mode);
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

  // The signal that stopped the pager work at once, or 0.
  static int stopSignal();
};

// The outcome line of pager work that a signal stopped, and its exit code:
// 128 + the signal's number, as a shell reports a command a signal ended
// (130 for Ctrl+C, 143 for SIGTERM, 129 for a hang-up).
inline constexpr const char* kStoppedOutcome = "Stopped: the pager is off";
inline int StoppedExitCode(int signal) { return 128 + signal; }

}  // namespace zelpaq::cli
