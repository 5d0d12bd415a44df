// Signals while the pager is being worked on: Ctrl+C, SIGTERM, a hang-up
// (closed terminal, dropped SSH session) and SIGQUIT. The port must end idle
// whatever happens, so these never end the program directly: they ask the
// running operation to end through its normal path, which switches the pager
// off. A closed pipe on stdout or stderr (SIGPIPE) is ignored meanwhile.
#pragma once

#include <atomic>

#include "link/Clock.h"

namespace zelpaq::cli {

class InterruptScope {
 public:
  // What the first Ctrl+C does: a single operation ends at once; a production
  // run finishes its pass and pause, and only a second Ctrl+C ends it at once.
  // The other signals always end at once. A hang-up that was already ignored
  // (nohup) stays ignored, so such a run goes on.
  enum class FirstCtrlC { CancelNow, StopAfterPass };

  InterruptScope(CancelToken& cancel, FirstCtrlC mode);
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

  const std::atomic<bool>& stopRequested() const;
  // Once the pager work has ended through its own path (port idle): says so
  // when a signal cut it short.
  void reportStopped() const;
};

}  // namespace zelpaq::cli
