// SPDX-License-Identifier: GPL-3.0-or-later
// Closes the main window when the process gets SIGTERM, SIGHUP, SIGINT or
// SIGQUIT, so the window's own closing path runs: the operation is stopped and
// the pager switched off before the program ends. Nothing is asked: no one
// may be there to answer. A signal that was already ignored
// (a run under nohup, a script's trap) stays ignored; the previous handling
// comes back when this object goes.
#pragma once

#include <signal.h>

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <array>

#include "MainForm.h"

namespace zelpaq::gui {

class CloseOnSignals final : public QObject {
 public:
  explicit CloseOnSignals(MainForm& window);
  ~CloseOnSignals() override;
  CloseOnSignals(const CloseOnSignals&) = delete;
  CloseOnSignals& operator=(const CloseOnSignals&) = delete;

 private:
  static constexpr std::array<int, 4> kSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
  std::array<struct sigaction, 4> previous_{};  // what each signal did before
  QPointer<MainForm> window_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zelpaq::gui
