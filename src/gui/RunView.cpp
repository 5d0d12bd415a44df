// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunView.h"

#include <QFileInfo>
#include <QSizePolicy>
#include <QVBoxLayout>

#include "FitLabel.h"
#include "image/FormFields.h"
#include "link/Clock.h"
#include "ops/ProductionRun.h"

namespace zelpaq::gui {

namespace {

QString Id(quint32 id) { return QString::fromStdString(zelpaq::IdText(id)); }

}  // namespace

RunView::RunView(QWidget* parent)
    : QWidget(parent),
      nextId_(new FitLabel("RunNextId", 2.4, true, FitLabel::Lines::One, this)),
      state_(new FitLabel("RunState", 1.8, true, FitLabel::Lines::One, this)),
      note_(new FitLabel("RunNote", 1.3, true, FitLabel::Lines::Wrapped, this)),
      counts_(new FitLabel("RunCounts", 1.2, false, FitLabel::Lines::One, this)),
      log_(new FitLabel("RunLog", 1.0, false, FitLabel::Lines::One, this)) {
  setObjectName("RunView");
  // The page takes the room the four pages leave and asks for none: the
  // window's fixed size is theirs.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(nextId_);
  layout->addWidget(state_);
  // The note takes what room there is; without it the counts stay at the foot.
  layout->addWidget(note_, 100);
  layout->addStretch(1);
  layout->addWidget(counts_);
  layout->addWidget(log_);
  // Before the first run: what the page is for.
  nextId_->setFullText(tr("No run yet"));
  state_->setFullText(tr("F4 (Program > ReWrite) starts one"));
  SetNote(QString());
  ShowCounts();
  ShowLog(QString());
}

void RunView::ShowLog(const QString& logName) {
  log_->setFullText(logName.isEmpty() ? tr("No production log (Program > Production Log...)")
                                      : tr("Log: %1").arg(QFileInfo(logName).fileName()));
}

void RunView::Start(const QString& logName, quint32 nextId) {
  written_ = 0;
  failed_ = 0;
  elapsedNs_ = 0;
  stopping_ = false;
  ended_ = false;
  lastOk_ = false;
  lastNoPager_ = false;
  lastOutcome_.clear();
  id_ = nextId;
  nextId_->setFullText(tr("Next ID1: %1").arg(Id(nextId)));
  ShowLog(logName);
  ShowCounts();
  Waiting();
}

void RunView::Waiting() {
  if (ended_) return;
  state_->setFullText(tr("Waiting for a pager on the cable"));
  ShowNote();
}

void RunView::Writing() {
  if (ended_) return;
  state_->setFullText(id_ ? tr("Writing ID1 %1: leave the pager on").arg(Id(*id_)) : tr("Writing: leave the pager on"));
  ShowNote();
}

void RunView::PassDone(bool ok, bool noPager, const QString& outcome, int written, int failed,
                       std::optional<quint32> nextId, qint64 elapsedNs) {
  written_ = written;
  failed_ = failed;
  elapsedNs_ = elapsedNs;
  lastOk_ = ok;
  lastNoPager_ = noPager;
  lastOutcome_ = outcome;
  id_ = nextId;
  nextId_->setFullText(nextId ? tr("Next ID1: %1").arg(Id(*nextId)) : tr("Next ID1: none"));
  ShowCounts();
}

void RunView::Pause(bool afterSuccess, int secondsLeft) {
  if (ended_ || secondsLeft <= 0) return;
  if (afterSuccess) {
    state_->setFullText(tr("Swap the pager now: %1 s").arg(secondsLeft));
  } else if (lastNoPager_) {
    state_->setFullText(tr("No pager on the cable: trying again"));
  } else {
    state_->setFullText(tr("Pass failed: trying again"));
  }
  ShowNote();
}

void RunView::Stopping() {
  if (ended_) return;
  stopping_ = true;
  ShowNote();
}

void RunView::Ended(const QString& why) {
  ended_ = true;
  state_->setFullText(tr("Run ended"));
  SetNote(why);
}

// The note takes the room below the state only while it has something to say.
void RunView::SetNote(const QString& note) {
  note_->setFullText(note);
  note_->setVisible(!note.isEmpty());
}

void RunView::ShowNote() {
  QString note;
  if (stopping_) note = tr("Stopping after this pager (Esc)");
  if (!lastOk_ && !lastNoPager_ && !lastOutcome_.isEmpty() && !stopping_) {
    note = tr("Last pass failed: %1").arg(lastOutcome_);
  }
  SetNote(note);
}

void RunView::ShowCounts() {
  const auto rate = zelpaq::PagersPerHour(written_, zelpaq::Nanos(elapsedNs_));
  counts_->setFullText(tr("Written: %1    Failed passes: %2    %3 pagers/h")
                           .arg(written_)
                           .arg(failed_)
                           .arg(rate ? QString::number(*rate, 'f', 0) : QStringLiteral("-")));
}

}  // namespace zelpaq::gui
