// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgrammerWorker.h"

#include <functional>
#include <optional>

#include "GuiOperationHost.h"
#include "backups/BackupStore.h"
#include "link/PortIo.h"
#include "ops/LoggedWrite.h"
#include "ops/ReadBack.h"
#include "ops/StatusMessages.h"

namespace zelpaq::gui {

namespace {

QByteArray Bytes(const std::uint8_t* data, std::size_t length) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

}  // namespace

ProgrammerWorker::ProgrammerWorker(zelpaq::Stop& stop, ProgressMailbox& progress)
    : host_(new GuiOperationHost(progress, this)), stop_(stop) {}

ProgrammerWorker::~ProgrammerWorker() = default;

void ProgrammerWorker::shutDown() {
  closing_ = true;
  stop_.requestNow();
}

void ProgrammerWorker::selectPort(const zelpaq::LinkOptions& options) {
  if (closing_) return;
  // Choosing the port in use again only puts its lines idle; a virtual pager
  // keeps its memory that way.
  if (!link_ || options.port != portName_) {
    std::unique_ptr<zelpaq::Link> link;
    zelpaq::LinkOptions withStop = options;
    withStop.stop = &stop_;
    try {
      link = zelpaq::OpenLink(withStop);
    } catch (const std::exception& e) {
      emit host_->statusShown(QString::fromLocal8Bit(e.what()));
      return;
    }
    ops_.reset();
    link_ = std::move(link);
    portName_ = options.port;
    ops_ = std::make_unique<zelpaq::PagerOperations>(link_->lport(), *host_);
  }
  // A port this machine cannot use is skipped quietly here; an operation on it
  // reports why.
  auto& io = link_->lport().io();
  try {
    io.claim();
  } catch (const zelpaq::PortError&) {
    return;
  }
  link_->lport().PortIdle(link_->base());
  io.release();
}

bool ProgrammerWorker::ready() {
  if (closing_) return false;
  if (link_) return true;
  emit portFailed(tr("No port is selected."));
  return false;
}

void ProgrammerWorker::fail(const std::exception& error) {
  // The operations leave the port idle on every way out; this also covers a
  // failure outside them. A port that cannot be claimed has nothing to idle.
  try {
    auto& io = link_->lport().io();
    io.claim();
    link_->lport().PortIdle(link_->base());
    io.release();
  } catch (const std::exception&) {
  }
  emit portFailed(QString::fromLocal8Bit(error.what()));
}

void ProgrammerWorker::rest(int times, int units) {
  for (int i = 0; i < times && !closing_; ++i) link_->lport().Delay(units);
  emit rested();
}

QString ProgrammerWorker::Keep(const zelpaq::PagerRecord& record) {
  return QString::fromLocal8Bit(zelpaq::KeepInUsersBackups(record.image, record.layout).warning);
}

// Every error is caught here: one escaping a queued call would end the program.
void ProgrammerWorker::read(const zelpaq::PasswordBcd& password, const zelpaq::PagerImage& base, bool keep) {
  if (!ready()) return;
  std::optional<zelpaq::PagerRecord> record;
  try {
    record = ops_->ReadRecord(link_->base(), password.data(), base).record;
  } catch (const std::exception& e) {
    fail(e);
    return;
  }
  // Kept before the window sees it: whatever it does with the record, the
  // backup is there.
  const QString warning = record && keep ? Keep(*record) : QString();
  emit readDone(record.has_value(), record ? Bytes(record->image.data(), record->image.size()) : QByteArray(),
                record && record->layout == zelpaq::Layout::Legacy, warning);
  rest(100, 100);
}

void ProgrammerWorker::write(const zelpaq::PagerImage& image, const zelpaq::PasswordBcd& password,
                             const std::shared_ptr<zelpaq::ProductionLog>& log, bool stepZero, bool readBack,
                             bool backUpFirst) {
  if (!ready()) return;
  zelpaq::LoggedWrite done;
  try {
    if (backUpFirst) {
      // The pager's own record first: without it kept, the pager keeps it.
      const zelpaq::RecordRead old = ops_->ReadRecord(link_->base(), password.data(), image);
      if (!old.record) {
        emit writeRefused(QString::fromLocal8Bit(old.result.fault.value_or(zelpaq::StatusText(old.result.status))));
        rest(100, 100);
        return;
      }
      if (const QString warning = Keep(*old.record); !warning.isEmpty()) {
        emit writeRefused(warning);
        rest(100, 100);
        return;
      }
      // The pager rests as after a Read before it is written.
      rest(100, 100);
      if (closing_) return;
    }
    std::function<zelpaq::ReadBack()> readAfter;
    if (readBack) {
      readAfter = [&] {
        return zelpaq::ReadBackAfterWrite(*ops_, link_->lport(), *host_, link_->base(), password.data(), image);
      };
    }
    done = zelpaq::WriteWithLog(*ops_, link_->base(), password.data(), image, log.get(), stepZero, readAfter);
  } catch (const std::exception& e) {
    fail(e);
    return;
  }
  // What failed behind the port (a virtual pager's memory file) is said as a
  // port that failed is.
  if (done.write.fault) {
    emit portFailed(QString::fromLocal8Bit(*done.write.fault));
    return;
  }
  emit writeDone(done.ok, QString::fromLocal8Bit(done.logError.value_or("")));
  // After a read back the pager rests as after a Read.
  if (done.readBack) {
    rest(100, 100);
  } else if (done.started) {
    rest(60, 50);
  }
}

void ProgrammerWorker::rewrite(zelpaq::PagerImage image, zelpaq::ProductionOptions options,
                               const std::shared_ptr<zelpaq::ProductionLog>& log) {
  if (!ready()) return;
  options.port = link_->base();
  options.log = log.get();
  options.onPause = [this](const zelpaq::PauseReport& pause) { emit paused(pause.afterSuccess, pause.secondsLeft); };
  zelpaq::ProductionResult result;
  try {
    result = zelpaq::RunProduction(*ops_, link_->lport(), *host_, image, options, stop_,
                                   [this, &image](const zelpaq::PassReport& report) {
                                     PassCounts pass;
                                     pass.ok = report.ok;
                                     pass.noPager = zelpaq::NoPager(report);
                                     pass.status = report.status;
                                     pass.id1Sent = report.id1Sent;
                                     pass.written = report.written;
                                     pass.failed = report.failed;
                                     pass.nextId = report.nextId ? qint64(*report.nextId) : -1;
                                     pass.elapsedNs = report.elapsed.count();
                                     emit passDone(pass, Bytes(image.data(), image.size()));
                                   });
  } catch (const std::exception& e) {
    fail(e);
    return;
  }
  if (result.end == zelpaq::RunEnd::DeviceFault) {
    emit portFailed(QString::fromLocal8Bit(result.reason));
    return;
  }
  emit rewriteDone(Bytes(image.data(), image.size()), QString::fromStdString(result.reason),
                   static_cast<int>(result.end));
}

}  // namespace zelpaq::gui
