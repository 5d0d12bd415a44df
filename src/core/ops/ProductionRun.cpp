// SPDX-License-Identifier: GPL-3.0-or-later
#include "ops/ProductionRun.h"

#include "image/FormFields.h"
#include "ops/ProductionLog.h"
#include "ops/StatusMessages.h"

namespace zelpaq {

namespace {

constexpr int kPauseUnits = 50;
constexpr int kPausesAfterSuccess = 160;  // about 4.0 s to change pagers
constexpr int kPausesAfterFailure = 20;   // about 0.5 s before trying again

}  // namespace

std::optional<std::uint32_t> ApplyAutoId(PagerImage& image, bool id1Enabled, std::int32_t step) {
  if (!id1Enabled || step == 0) return std::nullopt;
  // Stray top bits of byte 0 would only add multiples of 2^21 to the sum, which
  // the 21-bit mask drops again; WriteId clears them in the image.
  const std::uint32_t v = (ReadId(image.data(), 0) + static_cast<std::uint32_t>(step)) & kMaxId;
  WriteId(image, 0, v);
  return v;
}

namespace {

// Why the run ended when the row of a finished pass did not go into the log.
std::string UnloggedPassMessage(const std::string& logError, const PassReport& report, const std::string& outcome,
                                bool id1Enabled) {
  const std::string id = IdText(report.id1Sent);
  if (!report.ok) {
    return logError + "; the row of pass " + std::to_string(report.pass) + " (ID1 " + id + ", " + outcome +
           ") is not in the log, and that pass wrote no pager";
  }
  std::string text = logError + "; ID1 " + id + " went into a pager (" + outcome + ") but is not in the log";
  if (!id1Enabled) return text;
  if (report.nextId && *report.nextId != report.id1Sent) {
    return text + ": start the next run at ID1 " + IdText(*report.nextId) + ", since going on after the last ID the " +
           "log shows would write " + id + " again";
  }
  return text + ": give the next run an ID1 other than " + id + ", which the log cannot keep from being written again";
}

}  // namespace

bool NoPager(const PassReport& report) { return !report.ok && report.statusIndex == status::kPowerOnFail; }

ProductionResult RunProduction(PagerOperations& ops, LPort& link, OperationHost& host, PagerImage& image,
                               const ProductionOptions& options, const std::atomic<bool>& stop,
                               const std::function<void(const PassReport&)>& onPass) {
  ProductionOptions current = options;
  auto refresh = [&] {
    if (options.refresh) options.refresh(current);
  };
  ProductionResult result;
  result.nextId = ReadId(image.data(), 0);
  const Nanos start = link.clock().now();
  int failedInARow = 0;
  auto end = [&](RunEnd why, std::string reason = {}) {
    result.end = why;
    result.reason = std::move(reason);
    return result;
  };
  for (int pass = 1;; ++pass) {
    refresh();
    const std::uint32_t id1 = ReadId(image.data(), 0);
    // What the pager gets decides, not the setting: the window's ID1 box can
    // be unticked during a run (it then stops the increment) while the image
    // collected at the start still sends ID1 enabled.
    const bool id1On = Id1Enabled(image);
    // Checked before every pass: the log also holds the IDs this run wrote,
    // so a step of 0 cannot repeat an ID either.
    if (options.log != nullptr) {
      if (auto duplicate = DuplicateId(options.log->written(), id1, id1On)) {
        return end(RunEnd::Duplicate, *duplicate);
      }
      try {
        options.log->Reserve(id1);
      } catch (const ProductionLogError& e) {
        return end(RunEnd::LogError, std::string(e.what()) + "; the run ended before the pass that would write ID1 " +
                                         IdText(id1) + ", so every pager written is in the log");
      }
    }
    PassReport report;
    report.pass = pass;
    report.id1Sent = id1;
    report.ok = ops.RepeatWritePager(current.port, current.password.data(), image.data(),
                                     static_cast<int>(image.size()));
    report.statusIndex = ops.StatusIndex;
    report.answer = ops.LastAnswer;
    report.stopped = ops.Stopped;
    result.passes = pass;

    std::optional<RunEnd> ending;
    std::string reason;
    if (report.ok) {
      ++result.written;
      result.lastWritten = id1;
      failedInARow = 0;
      refresh();
      const bool advances = current.id1Enabled && current.autoIdStep != 0;
      result.nextId = advances ? NextId(id1, current.autoIdStep) : id1;
      if (!result.nextId) {
        // The image keeps the last ID written: wrapping would repeat IDs.
        ending = RunEnd::RangeEnd;
        reason = RangeEndMessage(id1, current.autoIdStep);
      } else if (advances) {
        WriteId(image, 0, *result.nextId);
      }
      // A run that has written all it was asked for ended as asked, whatever
      // would have stopped it next.
      if (options.count > 0 && result.written >= options.count) {
        ending = RunEnd::Count;
        reason.clear();
      }
    } else if (report.stopped) {
      ending = RunEnd::Stopped;  // a stop is no failure of the pager
    } else if (!NoPager(report)) {
      ++result.failed;
      ++failedInARow;
      if (options.stopOnPasswordError && report.statusIndex == status::kPasswordError) {
        ending = RunEnd::PasswordError;
        reason = "the pager refused the programming password; every pager of the batch would refuse it too";
      } else if (options.maxFailures > 0 && failedInARow >= options.maxFailures) {
        ending = RunEnd::MaxFailures;
        reason = std::to_string(failedInARow) + " failed passes in a row";
      }
    }
    result.elapsed = link.clock().now() - start;
    report.written = result.written;
    report.failed = result.failed;
    report.elapsed = result.elapsed;
    report.nextId = result.nextId;

    if (onPass) onPass(report);
    if (options.log != nullptr) {
      const std::string outcome = report.stopped ? std::string(kStoppedPassOutcome)
                                                 : StatusMessages[static_cast<std::size_t>(report.statusIndex)];
      try {
        options.log->Append(id1, AnswerLayoutName(report.answer), outcome);
      } catch (const ProductionLogError& e) {
        // The pass is over and the pager off; no pager more may go without its row.
        return end(RunEnd::LogError, UnloggedPassMessage(e.what(), report, outcome, id1On));
      }
    }
    // The last pager of a run that ends needs no time to be changed.
    if (ending) return end(*ending, reason);

    const int pauses = report.ok ? kPausesAfterSuccess : kPausesAfterFailure;
    for (int i = 0; i < pauses; ++i) {
      link.Delay(kPauseUnits);
      host.Pump();
    }
    result.elapsed = link.clock().now() - start;
    if (stop.load()) return end(RunEnd::Stopped);
  }
}

}  // namespace zelpaq
