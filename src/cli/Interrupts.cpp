// SPDX-License-Identifier: GPL-3.0-or-later
#include "Interrupts.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace zelpaq::cli {

namespace {

// Only lock-free atomics are touched in the handler.
std::atomic<Stop*> gStop{nullptr};
std::atomic<int> gStopSignal{0};
std::atomic<int> gPresses{0};
std::atomic<bool> gStopAfterPass{false};

struct sigaction gOld[NSIG];
bool gTaken[NSIG];

// Signals whose default action ends the process. SIGKILL cannot be caught;
// SIGPIPE is ignored (a failed write says more), and so is SIGXFSZ for the
// whole program (main.cpp), so that a file-size limit fails a write instead.
constexpr int kStopSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT,
                                SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

bool AlwaysTaken(int signal) { return signal == SIGINT || signal == SIGQUIT || signal == SIGTERM; }

// A fault of this program's own (an instruction the kernel stopped, abort())
// is no request to stop: it goes to what was there before, the default or a
// sanitizer's report.
bool OwnFault(int signal, const siginfo_t* info) {
  switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGTRAP:
    case SIGSYS:
      return info->si_code > 0;  // from the kernel, not from kill() or sigqueue()
    case SIGABRT:
      return info->si_code == SI_TKILL && info->si_pid == ::getpid();
    default:
      return false;
  }
}

bool ReturnsToFault(int signal) {
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE;
}

void Say(const char* text) {
  const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

extern "C" void OnSignal(int signal, siginfo_t* info, void*) {
  if (OwnFault(signal, info)) {
    ::sigaction(signal, &gOld[signal], nullptr);
    // A fault comes again at its instruction; the others are sent again and
    // arrive once this handler returns.
    if (!ReturnsToFault(signal)) ::raise(signal);
    return;
  }
  Stop* stop = gStop.load();
  const int presses = gPresses.fetch_add(1) + 1;
  if (signal == SIGINT && presses == 1 && gStopAfterPass.load()) {
    if (stop != nullptr) stop->requestAfterPass();
    Say("\nStopping after this pass and its pause (Ctrl+C again to stop at once).\n");
    return;
  }
  int none = 0;
  gStopSignal.compare_exchange_strong(none, signal);
  if (stop != nullptr) stop->requestNow();
  Say("\nStopping now: switching the pager off.\n");
}

void Take(int signal) {
  gTaken[signal] = false;
  if (::sigaction(signal, nullptr, &gOld[signal]) != 0) return;
  if (gOld[signal].sa_handler == SIG_IGN && !AlwaysTaken(signal)) return;
  struct sigaction action {};
  action.sa_sigaction = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  gTaken[signal] = ::sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

InterruptScope::InterruptScope(Stop& stop, FirstCtrlC mode) {
  stop.reset();
  gStopSignal.store(0);
  gPresses.store(0);
  gStopAfterPass.store(mode == FirstCtrlC::StopAfterPass);
  gStop.store(&stop);
  for (int signal : kStopSignals) Take(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) Take(signal);
  // A reader that went away must not end the program with the pager on, nor
  // once the pagers are written: the write fails instead.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

InterruptScope::~InterruptScope() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (gTaken[signal]) ::sigaction(signal, &gOld[signal], nullptr);
    gTaken[signal] = false;
  }
  gStop.store(nullptr);
}

int InterruptScope::stopSignal() { return gStopSignal.load(); }

}  // namespace zelpaq::cli
