// SPDX-License-Identifier: GPL-3.0-or-later
// The production page: a ReWrite run as an operator reads it from a step
// away. The next ID1 large, what to do now (wait for a pager, leave it on
// the cable, swap it, with the seconds counting down), that the run stops
// after this pager once Esc is pressed, why the run ended, and the counts:
// pagers written, failed passes, pagers per hour, the log's name. The status
// bar keeps the pass's own texts beside it.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace zelpaq::gui {

class FitLabel;

class RunView final : public QWidget {
  Q_OBJECT
 public:
  explicit RunView(QWidget* parent = nullptr);

  // The production log chosen ("" for none), before any run.
  void ShowLog(const QString& logName);

  // A run begins: `logName` is the production log's path ("" for none),
  // `nextId` the ID1 of its first pass.
  void Start(const QString& logName, quint32 nextId);
  // A pass has begun and waits for a pager to answer.
  void Waiting();
  // The pager answered: it is being written.
  void Writing();
  // A pass ended; `nextId` is the ID1 of the next (nothing at the end of the
  // range), `elapsedNs` the run's time so far.
  void PassDone(bool ok, bool noPager, const QString& outcome, int written, int failed, std::optional<quint32> nextId,
                qint64 elapsedNs);
  // The pause after a pass, in whole seconds still to go; 0 when it is over.
  void Pause(bool afterSuccess, int secondsLeft);
  // Esc was pressed: the run stops after the pager under way.
  void Stopping();
  // The run is over, and why.
  void Ended(const QString& why);

 private:
  void ShowCounts();
  void ShowNote();
  void SetNote(const QString& note);

  FitLabel* nextId_;
  FitLabel* state_;
  FitLabel* note_;
  FitLabel* counts_;
  FitLabel* log_;
  int written_ = 0;
  int failed_ = 0;
  qint64 elapsedNs_ = 0;
  bool stopping_ = false;
  bool ended_ = false;
  bool lastOk_ = false;
  bool lastNoPager_ = false;
  QString lastOutcome_;
  std::optional<quint32> id_;  // the ID1 the pass under way writes
};

}  // namespace zelpaq::gui
