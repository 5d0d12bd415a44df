// The operations' host on the worker thread. Status texts become signals that
// the window receives queued, in order. Progress is kept here and only its
// latest position is sent: on the virtual clock a pass takes well under a
// millisecond, and one queued event per step would flood the window.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <utility>

#include "ops/OperationHost.h"

namespace zelpaq::gui {

class GuiOperationHost final : public QObject, public zelpaq::OperationHost {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Worker thread.
  void ProgressReset(int maximum) override {
    maximum_ = maximum;
    position_ = 0;
    Post();
  }
  void ProgressStep() override {
    ++position_;
    Post();
  }
  void ShowStatus(const char* text) override { emit statusShown(QString::fromLatin1(text)); }

  // Window's thread, on progressChanged: the latest position and maximum.
  std::pair<int, int> TakeProgress() {
    posted_ = false;  // before reading, so a step after the read posts again
    return {position_.load(), maximum_.load()};
  }

 signals:
  void progressChanged();
  void statusShown(const QString& text);

 private:
  // At most one progress event waits in the window's queue; it is always
  // ahead of the signals emitted after it, such as the end of the operation.
  void Post() {
    if (!posted_.exchange(true)) emit progressChanged();
  }

  std::atomic<int> position_{0};
  std::atomic<int> maximum_{100};
  std::atomic<bool> posted_{false};
};

}  // namespace zelpaq::gui
