// SPDX-License-Identifier: GPL-3.0-or-later
// The operations' host on the worker thread. Status texts become signals that
// the window receives queued, in order. Progress goes through a mailbox the
// window owns and only its latest position is announced: on the virtual clock
// a pass takes well under a millisecond, and one queued event per step would
// flood the window.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <utility>

#include "ops/OperationHost.h"

namespace zelpaq::gui {

// The latest progress of the running operation. Owned by the window, which
// outlives the worker, so an announcement still queued when the worker is gone
// reads only live memory.
class ProgressMailbox {
 public:
  // Worker thread. True when the window has to be told (nothing is pending).
  bool Reset(int maximum) {
    maximum_ = maximum;
    position_ = 0;
    return !posted_.exchange(true);
  }
  bool Step() {
    ++position_;
    return !posted_.exchange(true);
  }

  // Window's thread: the latest position and maximum.
  std::pair<int, int> Take() {
    posted_ = false;  // before reading, so a step after the read posts again
    return {position_.load(), maximum_.load()};
  }

 private:
  std::atomic<int> position_{0};
  std::atomic<int> maximum_{100};
  std::atomic<bool> posted_{false};
};

class GuiOperationHost final : public QObject, public zelpaq::OperationHost {
  Q_OBJECT
 public:
  GuiOperationHost(ProgressMailbox& progress, QObject* parent) : QObject(parent), progress_(progress) {}

  // Worker thread.
  void ProgressReset(int maximum) override {
    if (progress_.Reset(maximum)) emit progressChanged();
  }
  void ProgressStep() override {
    if (progress_.Step()) emit progressChanged();
  }
  void ShowStatus(const char* text) override { emit statusShown(QString::fromLatin1(text)); }

 signals:
  // At most one waits in the window's queue; it is always ahead of the
  // signals emitted after it, such as the end of the operation.
  void progressChanged();
  void statusShown(const QString& text);

 private:
  ProgressMailbox& progress_;
};

}  // namespace zelpaq::gui
