#include "Interrupts.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace zelpaq::cli {

namespace {

// Only lock-free atomics are touched in the handler.
std::atomic<bool> gStop{false};
std::atomic<bool> gCancelled{false};
std::atomic<int> gPresses{0};
std::atomic<bool> gStopAfterPass{false};
std::atomic<CancelToken*> gCancel{nullptr};

struct sigaction gOldInt;
struct sigaction gOldTerm;

void Say(const char* text) {
  const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

extern "C" void OnSignal(int signal) {
  gStop.store(true);
  const int presses = gPresses.fetch_add(1) + 1;
  if (signal == SIGINT && presses == 1 && gStopAfterPass.load()) {
    Say("\nStopping after this pass and its pause (Ctrl+C again to stop at once).\n");
    return;
  }
  gCancelled.store(true);
  if (CancelToken* cancel = gCancel.load()) cancel->cancel();
  Say("\nStopping now; the port is left idle.\n");
}

}  // namespace

InterruptScope::InterruptScope(CancelToken& cancel, FirstCtrlC mode) {
  gStop.store(false);
  gCancelled.store(false);
  gPresses.store(0);
  gStopAfterPass.store(mode == FirstCtrlC::StopAfterPass);
  gCancel.store(&cancel);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, &gOldInt);
  sigaction(SIGTERM, &action, &gOldTerm);
}

InterruptScope::~InterruptScope() {
  sigaction(SIGINT, &gOldInt, nullptr);
  sigaction(SIGTERM, &gOldTerm, nullptr);
  gCancel.store(nullptr);
}

const std::atomic<bool>& InterruptScope::stopRequested() const { return gStop; }

bool InterruptScope::cancelled() const { return gCancelled.load(); }

}  // namespace zelpaq::cli
