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
#include <QMessageBox>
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
#include "assembly/PortKinds.h"
#include "image/FormFields.h"
#include "ops/ProductionLog.h"
#include "ops/ProductionRun.h"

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
  connect(worker_, &ProgrammerWorker::passDone, this, &MainForm::OnPassDone);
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
  StopRequested = true;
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
  // The operation may end while the question is open; stopping it then is
  // as harmless as stopping it now.
  return box.exec() == QMessageBox::Yes;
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
  QMetaObject::invokeMethod(worker_, [worker = worker_, options] { worker->selectPort(options); },
                            Qt::QueuedConnection);
}

std::vector<QAction*> MainForm::BusyItems() const {
  // One operation at a time: none of them, nor a port change, starts another.
  // New and Open would replace the image under a Write or a ReWrite, which
  // owns it until it ends.
  // The production log is in use while a ReWrite runs.
  std::vector<QAction*> items{ProgRead, ProgWrite, ProgReWrite, ProgramLog, FileNew, FileOpen};
  for (const PortItem& each : portItems_) items.push_back(each.action);
  return items;
}

bool MainForm::BeginCommand(QAction* item) {
  if (running_ != nullptr || worker_ == nullptr) return false;
  running_ = item;
  for (QAction* each : BusyItems()) each->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  return true;
}

void MainForm::EndCommand(bool resetProgress) {
  for (QAction* each : BusyItems()) each->setEnabled(true);
  if (resetProgress) ProgressBar->setValue(0);
  QApplication::restoreOverrideCursor();
  running_ = nullptr;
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
      worker_, [worker = worker_, password = ProgPasswordBcd, base = PagerImage] { worker->read(password, base); },
      Qt::QueuedConnection);
}

void MainForm::OnReadDone(bool ok, const QByteArray& record) {
  if (closing_) return;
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
    std::copy_n(record.constData(), std::min<qsizetype>(record.size(), zelpaq::kImageSize), PagerImage.begin());
    ImageToForm(PagerImage.data());
    // Named for what it is: no file holds it yet.
    const QString id1 = QString::fromStdString(zelpaq::IdText(zelpaq::ReadId(PagerImage.data(), 0)));
    CurrentFileName.clear();
    NameImage(tr("pager record (ID1 %1)").arg(id1), QString("pager-%1.psg").arg(id1));
    MarkSaved();
  }
  EndCommand(true);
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

void MainForm::ProgWriteClick() {
  if (!BeginSendingCommand(ProgWrite)) return;
  QMetaObject::invokeMethod(
      worker_,
      [worker = worker_, image = PagerImage, password = ProgPasswordBcd] { worker->write(image, password); },
      Qt::QueuedConnection);
}

void MainForm::OnWriteDone(bool ok) {
  if (closing_) return;
  if (ok && zelpaq::ApplyAutoId(PagerImage, IDEnb[0]->isChecked(), AutoIdStep)) ShowId1();
  EndCommand(true);
}

void MainForm::ProgReWriteClick() {
  // The controls are collected once: edits made while the run goes on do not
  // reach it. The password, the auto-ID step and ID1's check box do, from
  // their next use (File > Password and Auto.. stay open during the run).
  if (!BeginSendingCommand(ProgReWrite)) return;
  if (!OpenProductionLog()) {
    EndCommand(false);
    return;
  }
  StopRequested = false;
  PublishRunSettings();
  zelpaq::ProductionOptions options;
  runSettings_->ApplyTo(options);
  options.refresh = [settings = runSettings_](zelpaq::ProductionOptions& current) { settings->ApplyTo(current); };
  options.count = 0;  // until Esc
  runCounts_ = PassCounts{};
  runCounts_.nextId = zelpaq::ReadId(PagerImage.data(), 0);
  runStatusText_.clear();
  QMetaObject::invokeMethod(
      worker_, [worker = worker_, image = PagerImage, options, log = runLog_] { worker->rewrite(image, options, log); },
      Qt::QueuedConnection);
}

// With a production log chosen: opens it for the run and applies its rules to
// the ID1 the run starts at. An ID the log shows written is not written again:
// the run may go on after the last ID the log shows written instead, as the
// command line's --resume does. False when the run must not start.
bool MainForm::OpenProductionLog() {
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
  const auto duplicate = zelpaq::DuplicateId(log->written(), zelpaq::ReadId(PagerImage.data(), 0), enabled);
  if (duplicate) {
    std::uint32_t resume = 0;
    try {
      resume = zelpaq::ResumeId(log->written(), AutoIdStep, log->path());
    } catch (const zelpaq::ProductionLogError& e) {
      ShowError(QString::fromStdString(*duplicate) + ".\n" + QString::fromLocal8Bit(e.what()));
      return false;
    }
    QMessageBox ask(QMessageBox::Question, QString(),
                    tr("%1.\nGo on at ID1 %2, after ID1 %3, the last ID the log shows written?")
                        .arg(QString::fromStdString(*duplicate),
                             QString::fromStdString(zelpaq::IdText(resume)),
                             QString::fromStdString(zelpaq::IdText(*log->written().Last()))),
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.setObjectName("ResumeBox");
    if (ask.exec() != QMessageBox::Yes) return false;
    // The resumed ID may itself be in the log (rows out of order); the run
    // then stops before writing it and says so.
    zelpaq::WriteId(PagerImage, 0, resume);
    ShowId1();
  }
  // A log that cannot take even the first row: no pager is touched. Each
  // pass checks again before it starts.
  try {
    log->Reserve(zelpaq::ReadId(PagerImage.data(), 0));
  } catch (const zelpaq::ProductionLogError& e) {
    ShowError(tr("%1: the run does not start.").arg(QString::fromLocal8Bit(e.what())));
    return false;
  }
  runLog_ = std::move(log);
  return true;
}

void MainForm::ProgramLogClick() {
  if (commandRunning()) return;
  QFileDialog dialog(this, tr("Production Log"),
                     productionLogPath_.isEmpty() ? QDir::currentPath() : productionLogPath_);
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
    const auto last = log.written().Last();
    const QString count = QString::number(log.written().size());
    ShowHint(last ? tr("Production log %1: %2 IDs written, the last %3")
                        .arg(name, count, QString::fromStdString(zelpaq::IdText(*last)))
                  : tr("Production log %1: %2 IDs written").arg(name, count));
  } catch (const zelpaq::ProductionLogError& e) {
    ShowError(QString::fromLocal8Bit(e.what()));
  }
}

// Panel 2 during a ReWrite with a log: the pass's text, then the counts.
void MainForm::ShowRunStatus() {
  const QString next = runCounts_.nextId < 0 ? tr("none")
                                             : QString::fromStdString(zelpaq::IdText(static_cast<std::uint32_t>(runCounts_.nextId)));
  ShowStatus(tr("%1  [written %2, failed %3, next ID1 %4]")
                 .arg(runStatusText_)
                 .arg(runCounts_.written)
                 .arg(runCounts_.failed)
                 .arg(next));
}

void MainForm::OnPassDone(const PassCounts& pass, const QByteArray& image) {
  if (closing_) return;
  if (pass.ok) {
    std::copy(image.begin(), image.end(), PagerImage.begin());
    ShowId1();
  }
  runCounts_ = pass;
  if (runLog_) ShowRunStatus();
  emit rewritePass(pass.ok, pass.id1Sent);
}

void MainForm::OnRewriteDone(const QByteArray& image, const QString& stopReason) {
  if (closing_) return;
  std::copy(image.begin(), image.end(), PagerImage.begin());
  ShowId1();
  runLog_.reset();
  // The progress bar stays where the last pass left it.
  EndCommand(false);
  if (!stopReason.isEmpty()) ShowError(tr("The run stopped: %1.").arg(stopReason));
}

void MainForm::OnPortFailed(const QString& reason) {
  if (closing_) return;  // no message box over a closed window
  runLog_.reset();
  EndCommand(true);
  ShowStatus(reason);
  ShowError(reason);
}

void MainForm::OnStatus(const QString& text) {
  if (closing_) return;
  // The operations' texts are the core's, in English.
  const QString shown = CoreText(text.toStdString());
  if (runLog_ && running_ == ProgReWrite) {
    runStatusText_ = shown;
    ShowRunStatus();
    return;
  }
  ShowStatus(shown);
}

void MainForm::OnProgress() {
  if (closing_) return;
  const auto [position, maximum] = progress_.Take();
  ProgressBar->setMinimum(0);
  ProgressBar->setMaximum(maximum);
  ProgressBar->setValue(position);
}

void MainForm::PublishRunSettings() {
  runSettings_->Publish(ProgPasswordBcd, AutoIdStep, IDEnb[0]->isChecked());
}

void MainForm::ShowId1() {
  DigitFilter::SetText(IDEdit[0], QString::fromStdString(zelpaq::IdText(zelpaq::ReadId(PagerImage.data(), 0))));
}

}  // namespace zelpaq::gui
