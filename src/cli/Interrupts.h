// Ctrl+C and SIGTERM while the pager is being worked on. The port must end
// idle whatever happens, so the signals never end the program directly: they
// ask the running operation to end through its normal path.
#pragma once

#include <atomic>

#include "link/Clock.h"

namespace zelpaq::cli {

class InterruptScope {
 public:
  // What the first Ctrl+C does: a single operation ends at once; a production
  // run finishes its pass and pause, and only a second Ctrl+C ends it at once.
  // SIGTERM always ends at once.
  enum class FirstCtrlC { CancelNow, StopAfterPass };

  InterruptScope(CancelToken& cancel, FirstCtrlC mode);
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

  const std::atomic<bool>& stopRequested() const;
  bool cancelled() const;
};

}  // namespace zelpaq::cli
