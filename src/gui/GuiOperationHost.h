// The operations' host on the worker thread: every call becomes a signal that
// the window receives queued, on its own thread, in the order of the calls.
#pragma once

#include <QObject>
#include <QString>

#include "ops/OperationHost.h"

namespace zelpaq::gui {

class GuiOperationHost final : public QObject, public zelpaq::OperationHost {
  Q_OBJECT
 public:
  using QObject::QObject;

  void ProgressReset(int maximum) override { emit progressReset(maximum); }
  void ProgressStep() override { emit progressStep(); }
  void ShowStatus(const char* text) override { emit statusShown(QString::fromLatin1(text)); }

 signals:
  void progressReset(int maximum);
  void progressStep();
  void statusShown(const QString& text);
};

}  // namespace zelpaq::gui
