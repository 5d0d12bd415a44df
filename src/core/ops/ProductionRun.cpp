// SPDX-License-Identifier: GPL-3.0-or-later
#include "ops/ProductionRun.h"

#include <chrono>

#include "image/FormFields.h"
#include "ops/ProductionLog.h"
#include "ops/LogWords.h"
#include "ops/LoggedWrite.h"

namespace zelpaq {

namespace {

constexpr int kPauseUnits = 50;
constexpr int kPausesAfterSuccess = 160;  // about 4.0 s to change pagers
constexpr int kPausesAfterFailure = 20;   // about 0.5 s before trying again

}  // namespace

AutoIdResult ApplyAutoId(PagerImage& image, bool id1Enabled, std::int32_t step) {
  if (!id1Enabled || step == 0) return AutoIdResult::Kept;
  const auto next = NextId(ReadId(image.data(), 0), step);
  if (!next) return AutoIdResult::RangeEnd;
  WriteId(image, 0, *next);
  return AutoIdResult::Advanced;
}

std::optional<double> PagersPerHour(int written, Nanos elapsed) {
  if (written == 0 || elapsed <= Nanos(0)) return std::nullopt;
  return written / (std::chrono::duration<double>(elapsed).count() / 3600.0);
}

std::string UnloggedOutcomeMessage(const std::string& logError, std::uint32_t id1, bool ok, std::string_view outcome) {
  const std::string id = IdText(id1);
  const std::string shown = "the log shows that pass under way but not its outcome, so ID1 " + id +
                            " counts as written there and a resumed run goes on after it";
  if (ok) return logError + "; ID1 " + id + " went into a pager (" + std::string(outcome) + "): " + shown;
  return logError + "; the pass with ID1 " + id + " wrote no pager (" + std::string(outcome) + "), but " + shown;
}

namespace {

// Whole seconds still to go in `units` delay units, rounded up.
int SecondsIn(int units) {
  const Nanos left = UnitsToNanos(units);
  return static_cast<int>((left + std::chrono::seconds(1) - Nanos(1)) / std::chrono::seconds(1));
}

std::string NotStartedMessage(const ProductionLogError& e, std::uint32_t id1) {
  return std::string(e.what()) + "; the run ended before the pass that would write ID1 " + IdText(id1) +
         ", so every pager written is in the log";
}

}  // namespace

bool NoPager(const PassReport& report) { return !report.ok && report.status == StatusIndex::kPowerOnFail; }

std::string_view OutcomeWord(bool stopped, StatusIndex status, const std::optional<ReadBack>& readBack) {
  const auto found = readBack ? readBack->result : ReadBackResult::Held;
  if (stopped || found == ReadBackResult::Stopped) return log_word::kStopped;
  if (found == ReadBackResult::Differs) return log_word::kNotHeld;
  if (found == ReadBackResult::NotRead) return log_word::kReadBackFailed;
  return PassOutcomeWord(status);
}

std::string_view PassOutcome(const PassReport& report) {
  return OutcomeWord(report.stopped, report.status, report.readBack);
}

ProductionResult RunProduction(PagerOperations& ops, LPort& link, OperationHost& host, PagerImage& image,
                               const ProductionOptions& options, const Stop& stop,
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
    // so only a step of 0 writes one ID twice, as it is meant to.
    const bool stepZero = current.autoIdStep == 0;
    if (options.log != nullptr) {
      if (auto duplicate = DuplicateId(options.log->written(), id1, id1On, stepZero)) {
        return end(RunEnd::Duplicate, *duplicate);
      }
      try {
        options.log->Reserve();
      } catch (const ProductionLogError& e) {
        return end(RunEnd::LogError, NotStartedMessage(e, id1));
      }
    }
    PassReport report;
    report.pass = pass;
    report.id1Sent = id1;
    OperationResult written;
    try {
      const PassUnderWay underWay(ops, options.log, id1, stepZero);
      written =
          ops.RepeatWritePager(current.port, current.password.data(), image.data(), static_cast<int>(image.size()));
    } catch (const ProductionLogError& e) {
      return end(RunEnd::LogError, NotStartedMessage(e, id1));
    }
    report.ok = written.ok;
    report.status = written.status;
    report.answer = written.answer;
    report.stopped = written.stopped;
    report.fault = written.fault;
    if (report.ok && current.readBack) {
      // The pass's Completion only says the confirm went out; the pager may not have taken it.
      report.readBack = ReadBackAfterWrite(ops, link, host, current.port, current.password.data(), image);
      report.ok = report.readBack->result == ReadBackResult::Held;
      report.stopped = report.readBack->result == ReadBackResult::Stopped;
    }
    result.passes = pass;

    std::optional<RunEnd> ending;
    std::string reason;
    if (report.ok) {
      ++result.written;
      result.lastWritten = id1;
      failedInARow = 0;
      refresh();
      if (ApplyAutoId(image, current.id1Enabled, current.autoIdStep) == AutoIdResult::RangeEnd) {
        // The image keeps the last ID written: wrapping would repeat IDs.
        result.nextId.reset();
        ending = RunEnd::RangeEnd;
        reason = RangeEndMessage(id1, current.autoIdStep);
      } else {
        result.nextId = ReadId(image.data(), 0);
      }
      // A run that has written all it was asked for ended as asked, whatever
      // would have stopped it next.
      if (options.count > 0 && result.written >= options.count) {
        ending = RunEnd::Count;
        reason.clear();
      }
    } else if (report.stopped) {
      ending = RunEnd::Stopped;  // a stop is no failure of the pager
    } else if (!NoPager(report) || report.fault) {
      ++result.failed;
      ++failedInARow;
      if (report.fault) {
        // Every pass would meet it again.
        ending = RunEnd::DeviceFault;
        reason = *report.fault;
      } else if (options.stopOnPasswordError && report.status == StatusIndex::kPasswordError) {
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
      const std::string_view outcome = PassOutcome(report);
      try {
        options.log->Append(id1, AnswerLayoutName(report.answer), outcome);
      } catch (const ProductionLogError& e) {
        // The pass is over and the pager off; no pager more may go without its rows.
        return end(RunEnd::LogError, UnloggedOutcomeMessage(e.what(), id1, report.ok, outcome));
      }
    }
    // The last pager of a run that ends needs no time to be changed.
    if (ending) return end(*ending, reason);

    const int pauses = report.ok ? kPausesAfterSuccess : kPausesAfterFailure;
    int told = -1;
    for (int i = 0; i < pauses; ++i) {
      const int left = SecondsIn((pauses - i) * kPauseUnits);
      if (options.onPause && left != told) options.onPause({report.ok, left});
      told = left;
      link.Delay(kPauseUnits);
      host.Pump();
    }
    if (options.onPause) options.onPause({report.ok, 0});
    result.elapsed = link.clock().now() - start;
    if (stop.requested()) return end(RunEnd::Stopped);
  }
}

}  // namespace zelpaq
