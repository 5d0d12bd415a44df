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

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCount = static_cast<int>(sizeof kSignals / sizeof kSignals[0]);
struct sigaction gOld[kCount];
struct sigaction gOldPipe;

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
  Say("\nStopping now: switching the pager off.\n");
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
  for (int i = 0; i < kCount; ++i) {
    sigaction(kSignals[i], nullptr, &gOld[i]);
    if (kSignals[i] == SIGHUP && gOld[i].sa_handler == SIG_IGN) continue;  // nohup
    sigaction(kSignals[i], &action, nullptr);
  }
  // A reader that went away must not end the program with the pager on: the
  // write fails instead.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &gOldPipe);
}

InterruptScope::~InterruptScope() {
  for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &gOld[i], nullptr);
  sigaction(SIGPIPE, &gOldPipe, nullptr);
  gCancel.store(nullptr);
}

const std::atomic<bool>& InterruptScope::stopRequested() const { return gStop; }

void InterruptScope::reportStopped() const {
  if (gCancelled.load()) Say("Stopped: the pager is off and the port idle.\n");
}

}  // namespace zelpaq::cli
