// SPDX-License-Identifier: GPL-3.0-or-later
// Ports and the Program menu. The operations run on one worker thread; the
// window only frames them: menu items, hourglass, collecting the controls,
// showing the result, the auto-ID step into ID1.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QThread>
#include <algorithm>

#include "CoreTexts.h"
#include "DigitFilter.h"
#include "GuiOperationHost.h"
#include "MainForm.h"
#include "ProgrammerWorker.h"
#include "RunSettings.h"
#include "RunView.h"
#include "VerifyDialog.h"
#include "WindowSettings.h"
#include "assembly/PortKinds.h"
#include "image/FormFields.h"
#include "image/ImageCompare.h"
#include "ops/ProductionLog.h"
#include "ops/ProductionRun.h"
#include "ops/StatusMessages.h"

namespace zelpaq::gui {

void MainForm::StartWorker() {
  qRegisterMetaType<PassCounts>();
  thread_ = new QThread(this);
  thread_->setObjectName("ProgrammerThread");
  worker_ = new ProgrammerWorker(StopRequested, progress_);
  worker_->moveToThread(thread_);

  GuiOperationHost* host = worker_->host();
  connect(host, &GuiOperationHost::progressChanged, this, &MainForm::OnProgress);
  connect(host, &GuiOperationHost::statusShown, this, &MainForm::OnStatus);
  connect(worker_, &ProgrammerWorker::readDone, this, &MainForm::OnReadDone);
  connect(worker_, &ProgrammerWorker::writeDone, this, &MainForm::OnWriteDone);
  connect(worker_, &ProgrammerWorker::writeRefused, this, &MainForm::OnWriteRefused);
  connect(worker_, &ProgrammerWorker::passDone, this, &MainForm::OnPassDone);
  connect(worker_, &ProgrammerWorker::paused, this, &MainForm::OnPause);
  connect(worker_, &ProgrammerWorker::rewriteDone, this, &MainForm::OnRewriteDone);
  connect(worker_, &ProgrammerWorker::portFailed, this, &MainForm::OnPortFailed);
  thread_->start();
}

void MainForm::StopWorker() {
  if (thread_ == nullptr) return;
  // What the worker queued before the disconnect is still delivered; with
  // closing_ set, every slot below drops it.
  closing_ = true;
  disconnect(worker_->host(), nullptr, this, nullptr);
  disconnect(worker_, nullptr, this, nullptr);
  worker_->shutDown();  // a running operation fails at once and leaves the port idle
  thread_->quit();
  thread_->wait();
  delete worker_;
  worker_ = nullptr;
  delete thread_;
  thread_ = nullptr;
  if (running_ != nullptr) {
    running_ = nullptr;
    QApplication::restoreOverrideCursor();
  }
}

void MainForm::closeEvent(QCloseEvent* event) {
  if (!closeWithoutAsking_) {
    const bool go = MayStopOperation() && MaySaveChanges();
    // A signal during a question closes all the same.
    if (!go && !closeWithoutAsking_) {
      event->ignore();
      return;
    }
  }
  StopWorker();
  QMainWindow::closeEvent(event);
}

bool MainForm::MayStopOperation() {
  if (!commandRunning()) return true;
  QMessageBox box(QMessageBox::Question, QString(),
                  tr("%1 is running. Stop it (the pager is switched off) and close?").arg(running_->text()),
                  QMessageBox::Yes | QMessageBox::Cancel, this);
  box.setObjectName("StopOperationBox");
  box.setTextFormat(Qt::PlainText);
  box.button(QMessageBox::Yes)->setText(tr("Stop"));
  box.setDefaultButton(QMessageBox::Cancel);
  box.setEscapeButton(QMessageBox::Cancel);
  // An operation that ends while the question is open leaves nothing to
  // stop: the question goes, and the window closes as it would have had the
  // operation been over already.
  bool over = false;
  connect(this, &MainForm::commandFinished, &box, [&box, &over] {
    over = true;
    box.reject();
  });
  return box.exec() == QMessageBox::Yes || over;
}

void MainForm::closeWithoutAsking() {
  closeWithoutAsking_ = true;
  // A dialog open now (a question, a file dialog) is cancelled first: its
  // command then goes no further, and a close asked for inside it proceeds.
  while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
    if (!dialog->isVisible()) break;
    dialog->reject();
    if (QApplication::activeModalWidget() == dialog) break;  // it would not go
  }
  close();
}

void MainForm::SelectPort(const PortItem& item) {
  // A refused change still puts the marks back: a checkable item has already
  // toggled its own by the time it is triggered.
  const bool refused = running_ != nullptr || worker_ == nullptr;
  if (!refused) portItem_ = item.action;
  for (const PortItem& each : portItems_) each.action->setChecked(each.action == portItem_);
  if (refused) return;
  if (const auto name = zelpaq::TryParsePortName(item.port)) {
    PortMenuItem->setStatusTip(tr("Port in use: %1").arg(CoreText(zelpaq::PortWhere(*name, devices_))));
  }
  zelpaq::LinkOptions options = linkOptions_;
  options.port = item.port;
  // The virtual clock is for the virtual pager only.
  options.fast = linkOptions_.fast && item.virtualClock;
  QMetaObject::invokeMethod(
      worker_, [worker = worker_, options] { worker->selectPort(options); }, Qt::QueuedConnection);
}

std::vector<QAction*> MainForm::BusyItems() const {
  // One operation at a time: none of them, nor a port change, starts another.
  // New and Open would replace the image under a Write or a ReWrite, which
  // owns it until it ends.
  // The production log is in use while a ReWrite runs.
  // Whether pagers are read back is the running command's to keep.
  std::vector<QAction*> items{ProgRead,   ProgWrite,       ProgReWrite,        ProgVerify,
                              ProgramLog, ProgramReadBack, ProgramBackUpFirst, ProgramKeepRecords,
                              FileNew,    FileOpen,        FileBackups};
  for (const PortItem& each : portItems_) items.push_back(each.action);
  return items;
}

bool MainForm::BeginCommand(QAction* item) {
  if (running_ != nullptr || worker_ == nullptr) return false;
  running_ = item;
  for (QAction* each : BusyItems()) each->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  UpdateUndoItems();
  return true;
}

void MainForm::EndCommand(bool resetProgress) {
  for (QAction* each : BusyItems()) each->setEnabled(true);
  if (resetProgress) ProgressBar->setValue(0);
  QApplication::restoreOverrideCursor();
  running_ = nullptr;
  UpdateUndoItems();
  emit commandFinished();
}

// The pager's record replaces every field, so unsaved edits are offered for
// saving first, as New and Open do; edits made while the Read runs, again
// when it is done.
void MainForm::ProgReadClick() {
  if (commandRunning() || !MaySaveChanges()) return;
  if (!BeginCommand(ProgRead)) return;
  readFrom_ = ControlsToFields();
  QMetaObject::invokeMethod(
      worker_,
      [worker = worker_, password = ProgPasswordBcd, base = PagerImage, keep = ProgramKeepRecords->isChecked()] {
        worker->read(password, base, keep);
      },
      Qt::QueuedConnection);
}

void MainForm::OnReadDone(bool ok, const QByteArray& record, bool legacy, const QString& keepWarning) {
  if (closing_) return;
  if (running_ == ProgVerify) {
    OnVerifyDone(ok, record, legacy);
    // The comparison stands all the same.
    if (!keepWarning.isEmpty()) ShowStatus(tr("Warning: the record read was not kept: %1").arg(keepWarning));
    return;
  }
  // Cancel keeps what was typed during the Read; the pager's record is not
  // shown, and the status, which told of a Read completed, says so.
  if (ok && ControlsToFields() != readFrom_ && !MaySaveChanges()) {
    ok = false;
    ShowStatus(tr("The pager's record was not taken: the fields keep your edits"));
  }
  if (ok) {
    // The pager's record becomes the image, bytes no control shows included,
    // so a later Write or Save sends the pager's own bytes with the edits. It
    // comes in the current layout; from a legacy pager, with the four bytes
    // such a pager lacks taken from the image as the Read began.
    zelpaq::PagerImage image = PagerImage;
    std::copy_n(record.constData(), std::min<qsizetype>(record.size(), zelpaq::kImageSize), image.begin());
    // Named for what it is: no file holds it yet.
    const QString id1 = QString::fromStdString(zelpaq::IdText(zelpaq::ReadId(image.data(), 0)));
    LoadImage(tr("Read"), image, QString(), tr("pager record (ID1 %1)").arg(id1), QString("pager-%1.psg").arg(id1));
  }
  EndCommand(true);
  // The Read went well all the same.
  if (!keepWarning.isEmpty()) ShowStatus(tr("Warning: the record read was not kept: %1").arg(keepWarning));
}

// Verify reads the pager as Read does and compares its record with the
// fields, collected as for a Write (a field out of range stops it the same
// way); neither the pager nor the fields change. A legacy pager's record
// takes the four bytes it lacks from the collected image, so they never differ.
void MainForm::ProgVerifyClick() {
  if (!BeginSendingCommand(ProgVerify)) return;
  QMetaObject::invokeMethod(
      worker_,
      [worker = worker_, password = ProgPasswordBcd, base = PagerImage, keep = ProgramKeepRecords->isChecked()] {
        worker->read(password, base, keep);
      },
      Qt::QueuedConnection);
}

void MainForm::OnVerifyDone(bool ok, const QByteArray& record, bool legacy) {
  EndCommand(true);
  // A failed read has said why in the status bar, as a Read does.
  if (!ok) return;
  zelpaq::PagerImage pager{};
  std::copy_n(record.constData(), std::min<qsizetype>(record.size(), zelpaq::kImageSize), pager.begin());
  const zelpaq::ImageDifferences differences = zelpaq::CompareImages(pager, PagerImage);
  ShowStatus(VerifyDialog::Summary(differences));
  VerifyDialog dialog(this, differences, legacy);
  dialog.exec();
}

// Write and ReWrite send the controls: they are collected first, and a field
// holding no number ends the command before anything happens.
bool MainForm::BeginSendingCommand(QAction* item) {
  // What is sent is what the fields show once their rules have run; a field
  // they reject keeps the command from starting at all.
  if (running_ != nullptr || worker_ == nullptr || !CheckFields()) return false;
  if (!BeginCommand(item)) return false;
  if (auto error = FormToImage()) {
    EndCommand(false);
    ShowError(CoreText(*error));
    return false;
  }
  return true;
}

// With a production log chosen, a Write is a production pass for one pager:
// its rows go in, and an ID the log holds is not written again.
void MainForm::ProgWriteClick() {
  if (!BeginSendingCommand(ProgWrite)) return;
  if (RefuseRangeEnd() || !OpenProductionLog(ProgWrite)) {
    EndCommand(false);
    return;
  }
  QMetaObject::invokeMethod(
      worker_,
      [worker = worker_, image = PagerImage, password = ProgPasswordBcd, log = runLog_, stepZero = AutoIdStep == 0,
       readBack = ProgramReadBack->isChecked(), backUpFirst = ProgramBackUpFirst->isChecked()] {
        worker->write(image, password, log, stepZero, readBack, backUpFirst);
      },
      Qt::QueuedConnection);
}

void MainForm::OnWriteDone(bool ok, const QString& logError) {
  if (closing_) return;
  runLog_.reset();
  const std::uint32_t written = zelpaq::ReadId(PagerImage.data(), 0);
  const auto step = zelpaq::ApplyAutoId(PagerImage, IDEnb[0]->isChecked() && ok, AutoIdStep);
  if (step == zelpaq::AutoIdResult::Advanced) ShowId1();
  EndCommand(true);
  // Either the pager was not touched, or the log counts its ID as written.
  if (!logError.isEmpty()) ShowError(logError + ".");
  if (step == zelpaq::AutoIdResult::RangeEnd) {
    // ID1 stays at the ID just written, and no Write or ReWrite writes it again.
    rangeEndId_ = written;
    ShowError(QString::fromStdString(zelpaq::RangeEndMessage(written, AutoIdStep)) + ".\n" +
              tr("Enter another ID1 to go on."));
  }
}

void MainForm::OnWriteRefused(const QString& reason) {
  if (closing_) return;
  runLog_.reset();
  EndCommand(true);
  // The read's status text is the core's, in English.
  ShowStatus(tr("Nothing was written: %1").arg(CoreText(reason.toStdString())));
}

// At the end of the ID range the window holds the ID just written: with the
// auto-ID step on, writing it again would repeat it. True when refused.
bool MainForm::RefuseRangeEnd() {
  const std::uint32_t id1 = zelpaq::ReadId(PagerImage.data(), 0);
  if (!rangeEndId_ || *rangeEndId_ != id1 || !zelpaq::Id1Enabled(PagerImage) || AutoIdStep == 0) return false;
  ShowError(QString::fromStdString(zelpaq::RangeEndMessage(id1, AutoIdStep)) + ".\n" +
            tr("Enter another ID1 to go on."));
  return true;
}

void MainForm::ProgReWriteClick() {
  // The controls are collected once: edits made while the run goes on do not
  // reach it. The password, the auto-ID step and ID1's check box do, from
  // their next use (File > Password and Auto.. stay open during the run).
  if (!BeginSendingCommand(ProgReWrite)) return;
  if (RefuseRangeEnd() || !OpenProductionLog(ProgReWrite)) {
    EndCommand(false);
    return;
  }
  StopRequested.reset();
  PublishRunSettings();
  zelpaq::ProductionOptions options;
  runSettings_->ApplyTo(options);
  options.refresh = [settings = runSettings_](zelpaq::ProductionOptions& current) { settings->ApplyTo(current); };
  options.count = 0;  // until Esc
  options.readBack = ProgramReadBack->isChecked();
  ShowRunView();
  runView_->Start(productionLogPath_, zelpaq::ReadId(PagerImage.data(), 0));
  QMetaObject::invokeMethod(
      worker_, [worker = worker_, image = PagerImage, options, log = runLog_] { worker->rewrite(image, options, log); },
      Qt::QueuedConnection);
}

// With a production log chosen: opens it for the Write or ReWrite `command`
// and applies its rules to the ID1 it starts at. An ID the log shows written
// is not written again: the command may go on after the last ID the log
// shows written instead, as the command line's --resume does. False when it
// must not start.
bool MainForm::OpenProductionLog(QAction* command) {
  runLog_.reset();
  if (productionLogPath_.isEmpty()) return true;
  std::shared_ptr<zelpaq::ProductionLog> log;
  try {
    log = std::make_shared<zelpaq::ProductionLog>(QFile::encodeName(productionLogPath_).toStdString());
  } catch (const zelpaq::ProductionLogError& e) {
    ShowError(QString::fromLocal8Bit(e.what()));
    return false;
  }
  const bool enabled = IDEnb[0]->isChecked();
  const auto duplicate =
      zelpaq::DuplicateId(log->written(), zelpaq::ReadId(PagerImage.data(), 0), enabled, AutoIdStep == 0);
  if (duplicate) {
    std::uint32_t resume = 0;
    try {
      resume = zelpaq::ResumeId(log->written(), AutoIdStep, log->path());
    } catch (const zelpaq::ProductionLogError& e) {
      ShowError(QString::fromStdString(*duplicate) + ".\n" + QString::fromLocal8Bit(e.what()));
      return false;
    }
    const QString last = QString::fromStdString(zelpaq::IdText(*log->written().Last()));
    const QString note = QString::fromStdString(zelpaq::ResumeNote(log->written()));
    const QString question = resume == *log->written().Last()
                                 ? (command == ProgWrite ? tr("Write ID1 %1 (%2), as an auto-ID step of 0 does?")
                                                         : tr("Go on at ID1 %1 (%2), as an auto-ID step of 0 does?"))
                                       .arg(last, note)
                                 : (command == ProgWrite ? tr("Write ID1 %1, after ID1 %2 (%3)?")
                                                         : tr("Go on at ID1 %1, after ID1 %2 (%3)?"))
                                       .arg(QString::fromStdString(zelpaq::IdText(resume)), last, note);
    QMessageBox ask(QMessageBox::Question, QString(), QString::fromStdString(*duplicate) + ".\n" + question,
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.setObjectName("ResumeBox");
    // A time read from the log file is shown as it is, never as markup.
    ask.setTextFormat(Qt::PlainText);
    if (ask.exec() != QMessageBox::Yes) return false;
    // The resumed ID may itself be in the log (rows out of order); the run
    // then stops before writing it and says so.
    zelpaq::WriteId(PagerImage, 0, resume);
    ShowId1();
  }
  // A log that cannot take even the first pass's rows: no pager is touched.
  // Each pass checks again before it starts.
  try {
    log->Reserve();
  } catch (const zelpaq::ProductionLogError& e) {
    ShowError((command == ProgWrite ? tr("%1: the Write does not start.") : tr("%1: the run does not start."))
                  .arg(QString::fromLocal8Bit(e.what())));
    return false;
  }
  runLog_ = std::move(log);
  return true;
}

void MainForm::ProgramLogClick() {
  if (commandRunning()) return;
  // The folder of the log chosen last, in this run or before.
  QString start = productionLogPath_;
  if (start.isEmpty()) start = settings_->logFolder();
  if (start.isEmpty() || !QFileInfo(start).exists()) start = QDir::currentPath();
  QFileDialog dialog(this, tr("Production Log"), start);
  dialog.setObjectName("LogDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(tr("Production log (*.csv)"));
  dialog.setDefaultSuffix("csv");
  dialog.setFileMode(QFileDialog::AnyFile);
  // Rows are added to a log that exists; nothing is replaced.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString name = dialog.selectedFiles().constFirst();
  // Read now, so that a file that is no production log is refused at once.
  try {
    const zelpaq::ProductionLog log(QFile::encodeName(name).toStdString());
    productionLogPath_ = name;
    runView_->ShowLog(name);
    const auto last = log.written().Last();
    const QString count = QString::number(log.written().size());
    ShowHint(last ? tr("Production log %1: %2 IDs written, the last %3")
                        .arg(name, count, QString::fromStdString(zelpaq::IdText(*last)))
                  : tr("Production log %1: %2 IDs written").arg(name, count));
    Remember(settings_->setLogFolder(QFileInfo(name).absolutePath()));
  } catch (const zelpaq::ProductionLogError& e) {
    ShowError(QString::fromLocal8Bit(e.what()));
  }
}

// The production page comes forward for each run and stays in front, so that
// how the run ended can still be read; the other pages are a click away
// (ID1's check box is taken up during the run).
void MainForm::ShowRunView() {
  PageControl->setCurrentWidget(runView_);
  // Laid out now, so that its first texts are fitted to the room it has.
  runView_->layout()->activate();
}

void MainForm::OnPassDone(const PassCounts& pass, const QByteArray& image) {
  if (closing_) return;
  if (pass.ok) {
    std::copy(image.begin(), image.end(), PagerImage.begin());
    ShowId1();
  }
  runView_->PassDone(pass.ok, pass.noPager, CoreText(zelpaq::StatusText(pass.status)), pass.written, pass.failed,
                     pass.nextId < 0 ? std::nullopt : std::optional<quint32>(static_cast<quint32>(pass.nextId)),
                     pass.elapsedNs);
  emit rewritePass(pass.ok, pass.id1Sent);
}

void MainForm::OnPause(bool afterSuccess, int secondsLeft) {
  if (closing_ || running_ != ProgReWrite) return;
  runView_->Pause(afterSuccess, secondsLeft);
}

void MainForm::OnRewriteDone(const QByteArray& image, const QString& stopReason, int end) {
  if (closing_) return;
  std::copy(image.begin(), image.end(), PagerImage.begin());
  ShowId1();
  runLog_.reset();
  if (static_cast<zelpaq::RunEnd>(end) == zelpaq::RunEnd::RangeEnd) rangeEndId_ = zelpaq::ReadId(PagerImage.data(), 0);
  runView_->Ended(stopReason.isEmpty() ? tr("stopped with Esc") : stopReason);
  // The progress bar stays where the last pass left it.
  EndCommand(false);
  if (!stopReason.isEmpty()) ShowError(tr("The run stopped: %1.").arg(stopReason));
}

void MainForm::OnPortFailed(const QString& reason) {
  if (closing_) return;  // no message box over a closed window
  runLog_.reset();
  if (running_ == ProgReWrite) runView_->Ended(reason);
  EndCommand(true);
  ShowStatus(reason);
  ShowError(reason);
}

void MainForm::OnStatus(const QString& text) {
  if (closing_) return;
  // The operations' texts are the core's, in English.
  ShowStatus(CoreText(text.toStdString()));
}

void MainForm::OnProgress() {
  if (closing_) return;
  const auto [position, maximum] = progress_.Take();
  ProgressBar->setMinimum(0);
  ProgressBar->setMaximum(maximum);
  ProgressBar->setValue(position);
  // The first step of a pass is the pager's answer to the power-up.
  if (running_ == ProgReWrite) {
    if (position == 0) {
      runView_->Waiting();
    } else {
      runView_->Writing();
    }
  }
}

void MainForm::PublishRunSettings() { runSettings_->Publish(ProgPasswordBcd, AutoIdStep, IDEnb[0]->isChecked()); }

// ID1 as a Write or ReWrite left it: part of what the command did, no step
// of its own.
void MainForm::ShowId1() {
  ChangeFieldsQuietly([this] {
    DigitFilter::SetText(IDEdit[0], QString::fromStdString(zelpaq::IdText(zelpaq::ReadId(PagerImage.data(), 0))));
  });
}

}  // namespace zelpaq::gui
