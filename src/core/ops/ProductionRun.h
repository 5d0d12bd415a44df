// SPDX-License-Identifier: GPL-3.0-or-later
// The production run (ReWrite): repeated-write passes, pager after pager, with
// ID1 advanced by the auto-ID step after each success, until stopped, until
// enough pagers are written, or until going on would do harm (an ID the log
// shows written, the end of the ID range, a batch that keeps failing).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "image/PagerImage.h"
#include "image/EntryRules.h"
#include "link/Clock.h"
#include "ops/PagerOperations.h"

namespace zelpaq {

class ProductionLog;

// Adds `step` to ID1 (kept to 21 bits; the top three bits of byte 0 end
// cleared) when the write succeeded, ID1 is enabled and the step is not 0.
// Returns the new ID1 when it changed.
std::optional<std::uint32_t> ApplyAutoId(PagerImage& image, bool id1Enabled, std::int32_t step);

struct PassReport {
  int pass = 0;              // 1-based
  std::uint32_t id1Sent = 0; // ID1 the pass wrote
  bool ok = false;
  int statusIndex = 0;
  int answer = -1;           // the pager's answer to the password (layout), -1 if none
  // The run so far, this pass included.
  int written = 0;
  int failed = 0;            // failed passes with a pager on the cable (see NoPager)
  Nanos elapsed{0};          // since the run started, by the link's clock
  // The ID1 the next pass writes; nothing at the end of the ID range.
  std::optional<std::uint32_t> nextId;
  // The pass was stopped (PagerOperations::Stopped: a signal, the window
  // closing), not failed by the pager: no failure, and the run ends with it.
  bool stopped = false;
};

// A pass that found no pager: the cable is empty between two pagers, which is
// the normal state of a run, so it is neither a failure nor the end of a run.
bool NoPager(const PassReport& report);

struct ProductionOptions {
  int port = 0x378;
  PasswordBcd password{};
  std::int32_t autoIdStep = 0;
  bool id1Enabled = true;
  int count = 0;             // stop after this many successful pagers; 0 = until stopped
  int maxFailures = 0;       // end after this many failed passes in a row; 0 = no limit
  bool stopOnPasswordError = false;  // a refused password ends the run at once
  // Gets a row per pass, and keeps IDs it shows written from being written
  // again while ID1 is enabled. Not owned; may be null.
  ProductionLog* log = nullptr;
  // Called before each use of the password, the step and the ID1 enable, so
  // that a setting changed while the run goes on takes effect from its next use.
  std::function<void(ProductionOptions&)> refresh;
};

enum class RunEnd {
  Stopped,        // `stop` was set
  Count,          // `count` pagers written
  MaxFailures,    // `maxFailures` failed passes in a row
  PasswordError,  // the pager refused the password
  Duplicate,      // the next ID is one the log shows written
  RangeEnd,       // the next ID would be past 2097151 (or below 0)
  LogError,       // the log could not take the next pass's row, or did not take a pass's row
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

// Runs passes until one of the RunEnd conditions. `stop` is tested after each
// pass and its pause. Pauses: 160 x Delay(50) after a success, 20 x Delay(50)
// after a failure, pumping the host after each delay; a run ending for any
// other reason than `stop` ends without the pause, as does a run whose pass
// was stopped (RunEnd::Stopped, logged as kStoppedPassOutcome). `image` advances with each
// success. Each pass is reported, then logged (when there is a log). Before
// each pass the log must have room for its row (ProductionLog::Reserve), so a
// full disk ends the run before a pager gets an ID the log cannot show; a row
// that still fails to go in ends the run after its pass (RunEnd::LogError).
ProductionResult RunProduction(PagerOperations& ops, LPort& link, OperationHost& host, PagerImage& image,
                               const ProductionOptions& options, const std::atomic<bool>& stop,
                               const std::function<void(const PassReport&)>& onPass);

}  // namespace zelpaq
