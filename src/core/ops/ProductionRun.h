// SPDX-License-Identifier: GPL-3.0-or-later
// The production run (ReWrite): repeated-write passes, pager after pager, with
// ID1 advanced by the auto-ID step after each success, until stopped, until
// enough pagers are written, or until going on would do harm (an ID the log
// shows written, the end of the ID range, a batch that keeps failing).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "image/PagerImage.h"
#include "image/EntryRules.h"
#include "link/Clock.h"
#include "link/Stop.h"
#include "ops/PagerOperations.h"
#include "ops/ReadBack.h"
#include "ops/StatusMessages.h"

namespace zelpaq {

class ProductionLog;

// The auto-ID step after a pager written, one rule for the window's Write,
// its ReWrite and the command line's rewrite: `step` is added to ID1 (the
// top three bits of byte 0 end cleared) when ID1 is enabled and the step is
// not 0. An ID past 0..2097151 is not wrapped around, since that would hand
// out IDs already written: ID1 then stays as it is, and RangeEnd says so.
enum class AutoIdResult { Kept, Advanced, RangeEnd };
AutoIdResult ApplyAutoId(PagerImage& image, bool id1Enabled, std::int32_t step);

// Pagers per hour so far; nothing before a first figure can be had.
std::optional<double> PagersPerHour(int written, Nanos elapsed);

struct PassReport {
  int pass = 0;               // 1-based
  std::uint32_t id1Sent = 0;  // ID1 the pass wrote
  bool ok = false;
  StatusIndex status = StatusIndex::kRepeatStart;  // the status the write ended with
  int answer = -1;                                 // the pager's answer to the password (layout), -1 if none
  // The run so far, this pass included.
  int written = 0;
  int failed = 0;    // failed passes with a pager on the cable (see NoPager)
  Nanos elapsed{0};  // since the run started, by the link's clock
  // The ID1 the next pass writes; nothing at the end of the ID range.
  std::optional<std::uint32_t> nextId;
  // The pass was stopped (OperationResult::stopped: a signal, the window
  // closing), not failed by the pager: no failure, and the run ends with it.
  bool stopped = false;
  // With ProductionOptions::readBack, after a pass that completed: what the
  // read found. `ok` is then whether the pager holds the image.
  std::optional<ReadBack> readBack;
  // Why the pass failed when what stands behind the port failed
  // (OperationResult::fault); the run ends with it.
  std::optional<std::string> fault;
  // With ProductionOptions::backupFirst: why the record read before the
  // write could not be kept. The pager was not written; the run ends.
  std::optional<std::string> notKept;
};

// The outcome of a pass in a row of the production log and in what the run
// says (ops/LogWords.h): the pager's (`status`, the write's), or a stop,
// or a read back that did not find the image.
std::string_view OutcomeWord(bool stopped, StatusIndex status, const std::optional<ReadBack>& readBack);
std::string_view PassOutcome(const PassReport& report);

// A pass that found no pager: the cable is empty between two pagers, which is
// the normal state of a run, so it is neither a failure nor the end of a run.
bool NoPager(const PassReport& report);

// The pause after a pass, while it runs: the seconds still to go, rounded
// up, each time that number changes, and 0 once it is over.
struct PauseReport {
  bool afterSuccess = false;  // the time to swap the pager written for the next one
  int secondsLeft = 0;
};

struct ProductionOptions {
  int port = 0x378;
  PasswordBcd password{};
  std::int32_t autoIdStep = 0;
  bool id1Enabled = true;
  int count = 0;                     // stop after this many successful pagers; 0 = until stopped
  int maxFailures = 0;               // end after this many failed passes in a row; 0 = no limit
  bool stopOnPasswordError = false;  // a refused password ends the run at once
  // Read each pager back after its pass (ReadBackAfterWrite): a pass is
  // written only when the pager holds the image.
  bool readBack = false;
  // When set, each pass first reads the pager (ReadRecord, the bytes a
  // legacy pager lacks taken from the image) and hands its record here to be
  // kept (backups/BackupStore.h), which returns "" once it is kept, else why
  // not; the pager then rests as after a read, and is written. A pager that
  // cannot be read is not written: the pass ends with the read's status. A
  // record that was not kept ends the run before the write (RunEnd::NotKept).
  // The pass's log row goes in before the read.
  std::function<std::string(const PagerRecord&)> backupFirst;
  // Gets a pass's row before the pager is touched and its outcome after,
  // and keeps IDs it shows written from being written again while ID1 is
  // enabled (but for an auto-ID step of 0, see DuplicateId). Not owned; may
  // be null.
  ProductionLog* log = nullptr;
  // Told of each pause as it goes (on the thread of the run).
  std::function<void(const PauseReport&)> onPause;
  // Called before each use of the password, the step and the ID1 enable, so
  // that a setting changed while the run goes on takes effect from its next use.
  std::function<void(ProductionOptions&)> refresh;
};

enum class RunEnd {
  Stopped,        // a stop was asked for
  Count,          // `count` pagers written
  MaxFailures,    // `maxFailures` failed passes in a row
  PasswordError,  // the pager refused the password
  Duplicate,      // the next ID is one the log shows written
  RangeEnd,       // the next ID would be past 2097151 (or below 0)
  LogError,       // the log could not take the next pass's row, or did not take a pass's row
  DeviceFault,    // what stands behind the port failed (OperationResult::fault)
  NotKept,        // the record read before a write could not be kept (backupFirst)
};

struct ProductionResult {
  int written = 0;
  int failed = 0;
  int passes = 0;
  std::optional<std::uint32_t> lastWritten;
  std::optional<std::uint32_t> nextId;  // as in PassReport
  RunEnd end = RunEnd::Stopped;
  // For the ends other than Stopped and Count: why, for the operator. A log
  // error names the ID a pager holds that the log does not show, if any, and
  // where to go on.
  std::string reason;
  Nanos elapsed{0};
};

// Why a run ended when the outcome row of a finished pass (`id1`, `ok`,
// `outcome`) did not go into the log after its Begin row did: the log then
// counts the ID as written, whether a pager got it or not.
std::string UnloggedOutcomeMessage(const std::string& logError, std::uint32_t id1, bool ok, std::string_view outcome);

// Runs passes until one of the RunEnd conditions. `stop` is looked at after
// each pass and its pause (a stop now also ends the pass under way). Pauses: 160 x Delay(50) after a success, 20 x
// Delay(50) after a failure, pumping the host after each delay; a run ending for any other reason than `stop` ends
// without the pause, as does a run whose pass was stopped (RunEnd::Stopped, logged as log_word::kStopped). `image`
// advances with each success. With a log, each pass puts its row in before
// the pager is touched (ProductionLog::Begin, with the room for its outcome
// taken), so a full disk or a crash never leaves a pager with an ID the log
// does not show; it is reported, then its outcome logged. A row that does
// not go in ends the run (RunEnd::LogError): before the pass, or after it.
ProductionResult RunProduction(PagerOperations& ops, LPort& link, OperationHost& host, PagerImage& image,
                               const ProductionOptions& options, const Stop& stop,
                               const std::function<void(const PassReport&)>& onPass);

}  // namespace zelpaq
