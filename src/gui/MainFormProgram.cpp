// Ports and the Program menu. The operations run on one worker thread; the
// window only frames them: menu items, hourglass, collecting the controls,
// showing the result, the auto-ID step into ID1.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QThread>

#include "DigitFilter.h"
#include "GuiOperationHost.h"
#include "MainForm.h"
#include "ProgrammerWorker.h"
#include "RunSettings.h"
#include "ops/ProductionRun.h"

namespace zelpaq::gui {

void MainForm::StartWorker() {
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
  StopWorker();
  QMainWindow::closeEvent(event);
}

void MainForm::SelectPort(const PortItem& item) {
  // A refused change still puts the marks back: a checkable item has already
  // toggled its own by the time it is triggered.
  const bool refused = running_ != nullptr || worker_ == nullptr;
  if (!refused) portItem_ = item.action;
  for (const PortItem& each : portItems_) each.action->setChecked(each.action == portItem_);
  if (refused) return;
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
  std::vector<QAction*> items{ProgRead, ProgWrite, ProgReWrite, FileNew, FileOpen};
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

void MainForm::ProgReadClick() {
  if (!BeginCommand(ProgRead)) return;
  QMetaObject::invokeMethod(
      worker_, [worker = worker_, password = ProgPasswordBcd, base = PagerImage] { worker->read(password, base); },
      Qt::QueuedConnection);
}

void MainForm::OnReadDone(bool ok, const QByteArray& record) {
  if (closing_) return;
  // The pager's record is only shown; it reaches PagerImage when the controls
  // are next collected.
  if (ok) ImageToForm(reinterpret_cast<const std::uint8_t*>(record.constData()));
  EndCommand(true);
}

// Write and ReWrite send the controls: they are collected first, and a field
// holding no number ends the command before anything happens.
bool MainForm::BeginSendingCommand(QAction* item) {
  if (!BeginCommand(item)) return false;
  if (auto error = FormToImage()) {
    EndCommand(false);
    ShowError(QString::fromStdString(*error));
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
  StopRequested = false;
  PublishRunSettings();
  zelpaq::ProductionOptions options;
  runSettings_->ApplyTo(options);
  options.refresh = [settings = runSettings_](zelpaq::ProductionOptions& current) { settings->ApplyTo(current); };
  options.count = 0;  // until Esc
  QMetaObject::invokeMethod(
      worker_, [worker = worker_, image = PagerImage, options] { worker->rewrite(image, options); },
      Qt::QueuedConnection);
}

void MainForm::OnPassDone(bool ok, quint32 id1Sent, const QByteArray& image) {
  if (closing_) return;
  if (ok) {
    std::copy(image.begin(), image.end(), PagerImage.begin());
    ShowId1();
  }
  emit rewritePass(ok, id1Sent);
}

void MainForm::OnRewriteDone(const QByteArray& image) {
  if (closing_) return;
  std::copy(image.begin(), image.end(), PagerImage.begin());
  ShowId1();
  // The progress bar stays where the last pass left it.
  EndCommand(false);
}

void MainForm::OnPortFailed(const QString& reason) {
  if (closing_) return;  // no message box over a closed window
  EndCommand(true);
  ShowStatus(reason);
  ShowError(reason);
}

void MainForm::OnStatus(const QString& text) {
  if (closing_) return;
  ShowStatus(text);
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
