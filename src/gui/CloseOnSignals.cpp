// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloseOnSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace zelpaq::gui {

namespace {

// A handler may only write to a descriptor; the event loop reads the other end.
int g_signalPipe[2] = {-1, -1};

extern "C" void OnSignal(int signal) {
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

}  // namespace

CloseOnSignals::CloseOnSignals(MainForm& window) : window_(&window) {
  // Noted first, so the destructor puts back exactly what was there.
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], nullptr, &previous_[i]);
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  notifier_ = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(g_signalPipe[0], &byte, 1);
    if (window_) window_->closeWithoutAsking();
  });
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    // A signal the starter chose to ignore (nohup, a script's `trap '' INT`)
    // stays ignored.
    if (previous_[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(kSignals[i], &action, nullptr);
  }
}

CloseOnSignals::~CloseOnSignals() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  delete notifier_;
  notifier_ = nullptr;
  for (int& fd : g_signalPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace zelpaq::gui
