// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the pager operations on the window's one worker thread. The window asks
// by queued calls and hears back by signals; the link, the operations' shared
// state and the port are touched on this thread only. Requests run one after
// the other, so an operation asked for during a cool-down starts after it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <exception>
#include <memory>

#include "image/EntryRules.h"
#include "image/PagerImage.h"
#include "assembly/Link.h"
#include "link/Stop.h"
#include "ops/PagerOperations.h"
#include "ops/ProductionLog.h"
#include "ops/ProductionRun.h"

namespace zelpaq::gui {

// A ReWrite pass as the window hears of it, with the run's counts so far.
struct PassCounts {
  bool ok = false;
  bool noPager = false;  // the pass found no pager on the cable (no failure)
  zelpaq::StatusIndex status = zelpaq::StatusIndex::kRepeatStart;
  quint32 id1Sent = 0;
  int written = 0;
  int failed = 0;        // failed passes with a pager on the cable
  qint64 nextId = -1;    // the ID1 the next pass writes; -1 at the end of the ID range
  qint64 elapsedNs = 0;  // since the run started, by the link's clock
};

class GuiOperationHost;
class ProgressMailbox;

class ProgrammerWorker final : public QObject {
  Q_OBJECT
 public:
  // `stop` is the window's StopRequested: the production run looks at it
  // after each pass, and every link the worker opens gives way to a stop now
  // in it. `progress` is where the operations' progress goes. Both outlive
  // the worker.
  ProgrammerWorker(zelpaq::Stop& stop, ProgressMailbox& progress);
  ~ProgrammerWorker() override;

  GuiOperationHost* host() const { return host_; }

  // Any thread: ends a running operation at once (it fails through its normal
  // path, leaving the port idle) and refuses every later request.
  void shutDown();

  // Worker thread only.
  void selectPort(const zelpaq::LinkOptions& options);
  // `base` is the window's image: a legacy pager's record takes from it the
  // four bytes it lacks. `keep`: the record read goes to the backup folder.
  // Read and Verify both read here.
  void read(const zelpaq::PasswordBcd& password, const zelpaq::PagerImage& base, bool keep);
  // `log`, when given, gets the rows of a production pass around the write
  // (ops/LoggedWrite.h); `stepZero`: the auto-ID step is 0. `readBack`: read
  // the pager back after the write (zelpaq::ReadBackAfterWrite); the write is
  // then done only when the pager holds the image.
  // `backUpFirst`: the pager is read and its record kept first; when either
  // fails nothing is written (writeRefused).
  void write(const zelpaq::PagerImage& image, const zelpaq::PasswordBcd& password,
             const std::shared_ptr<zelpaq::ProductionLog>& log, bool stepZero, bool readBack, bool backUpFirst);
  // `log`, when given, gets a row per pass and keeps IDs it shows written
  // from being written again.
  void rewrite(zelpaq::PagerImage image, zelpaq::ProductionOptions options,
               const std::shared_ptr<zelpaq::ProductionLog>& log);

 signals:
  // The port cannot be used (or none could be set up), or the operation
  // failed in another way (a virtual pager's memory file, ...); the request
  // ended with the port idle.
  void portFailed(const QString& reason);
  // `record`: the pager's record in the current layout, when ok; `legacy`:
  // the pager keeps the legacy layout. `keepWarning`: why it could not be
  // kept, empty when it was (or was not to be).
  void readDone(bool ok, const QByteArray& record, bool legacy, const QString& keepWarning);
  // A Write backing up first wrote nothing: the read before it failed (its
  // status text, or a fault behind the port) or its record could not be kept.
  void writeRefused(const QString& reason);
  // `logError`: the log did not take a row, before the pager was touched or
  // after (ops/LoggedWrite.h).
  void writeDone(bool ok, const QString& logError);
  void passDone(const zelpaq::gui::PassCounts& pass, const QByteArray& image);
  // The pause after a pass, as it goes (ProductionOptions::onPause).
  void paused(bool afterSuccess, int secondsLeft);
  // `stopReason`: why the run stopped by itself (an ID the log shows written,
  // the end of the ID range); empty when Esc ended it. `end` is its RunEnd.
  void rewriteDone(const QByteArray& image, const QString& stopReason, int end);
  // A cool-down is over: the next operation may start.
  void rested();

 private:
  bool ready();
  void fail(const std::exception& error);
  void rest(int times, int units);
  // Keeps a record read in the user's backup folder; the warning when it
  // could not be.
  static QString Keep(const zelpaq::PagerRecord& record);

  GuiOperationHost* host_;
  zelpaq::Stop& stop_;
  // Set with a stop now, which every link opened before or after gives way to.
  std::atomic<bool> closing_{false};
  std::unique_ptr<zelpaq::Link> link_;
  std::string portName_;
  std::unique_ptr<zelpaq::PagerOperations> ops_;
};

}  // namespace zelpaq::gui

Q_DECLARE_METATYPE(zelpaq::gui::PassCounts)
