// SPDX-License-Identifier: GPL-3.0-or-later
#include "ops/ProductionRun.h"

#include <chrono>

#include "image/FormFields.h"
#include "ops/CoolDown.h"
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
  if (report.notKept) return log_word::kNotKept;
  return OutcomeWord(report.stopped, report.status, report.readBack);
}

namespace {

// Why a run ends, and the words for the operator.
struct Ending {
  RunEnd end;
  std::string reason;
};

// One production run, its steps each a member: the checks before a pass, the
// pass, what its outcome means for the run, its log row and the pause after it.
class Production {
 public:
  Production(PagerOperations& ops, LPort& link, OperationHost& host, PagerImage& image,
             const ProductionOptions& options)
      : ops_(ops),
        link_(link),
        host_(host),
        image_(image),
        options_(options),
        current_(options),
        start_(link.clock().now()) {
    result_.nextId = ReadId(image.data(), 0);
  }

  ProductionResult Run(const Stop& stop, const std::function<void(const PassReport&)>& onPass) {
    for (int pass = 1;; ++pass) {
      refresh();
      const std::uint32_t id1 = ReadId(image_.data(), 0);
      // Checked before every pass: the log also holds the IDs this run wrote,
      // so only a step of 0 writes one ID twice, as it is meant to.
      const bool stepZero = current_.autoIdStep == 0;
      if (auto refused = Refused(id1, stepZero)) return end(std::move(*refused));
      PassReport report;
      try {
        report = Pass(pass, id1, stepZero);
      } catch (const ProductionLogError& e) {
        return end({RunEnd::LogError, NotStartedMessage(e, id1)});
      }
      std::optional<Ending> ending = Judge(report, id1);
      result_.elapsed = link_.clock().now() - start_;
      report.written = result_.written;
      report.failed = result_.failed;
      report.elapsed = result_.elapsed;
      report.nextId = result_.nextId;

      if (onPass) onPass(report);
      if (auto unlogged = LogOutcome(report, id1)) return end(std::move(*unlogged));
      // The last pager of a run that ends needs no time to be changed.
      if (ending) return end(std::move(*ending));
      Pause(report.ok);
      result_.elapsed = link_.clock().now() - start_;
      if (stop.requested()) return end({RunEnd::Stopped, {}});
    }
  }

 private:
  void refresh() {
    if (options_.refresh) options_.refresh(current_);
  }

  ProductionResult end(Ending ending) {
    result_.end = ending.end;
    result_.reason = std::move(ending.reason);
    return result_;
  }

  // The log's refusal of the next pass: an ID it shows written, or no room
  // for the pass's rows.
  std::optional<Ending> Refused(std::uint32_t id1, bool stepZero) const {
    if (options_.log == nullptr) return std::nullopt;
    // What the pager gets decides, not the setting: the window's ID1 box can
    // be unticked during a run (it then stops the increment) while the image
    // collected at the start still sends ID1 enabled.
    if (auto duplicate = DuplicateId(options_.log->written(), id1, Id1Enabled(image_), stepZero)) {
      return Ending{RunEnd::Duplicate, *duplicate};
    }
    try {
      options_.log->Reserve();
    } catch (const ProductionLogError& e) {
      return Ending{RunEnd::LogError, NotStartedMessage(e, id1)};
    }
    return std::nullopt;
  }

  // The pass, and the read back after it when asked. Throws
  // ProductionLogError when the log does not take the pass's first row.
  PassReport Pass(int pass, std::uint32_t id1, bool stepZero) {
    PassReport report;
    report.pass = pass;
    report.id1Sent = id1;
    OperationResult written;
    {
      const PassUnderWay underWay(ops_, options_.log, id1, stepZero);
      std::optional<OperationResult> before;
      if (options_.backupFirst) before = BackUp(report);
      if (!before) {
        written = ops_.RepeatWritePager(current_.port, current_.password.data(), image_.data(),
                                        static_cast<int>(image_.size()));
      } else {
        written = *before;
      }
    }
    report.ok = written.ok;
    report.status = written.status;
    report.answer = written.answer;
    report.stopped = written.stopped;
    report.fault = written.fault;
    if (report.ok && current_.readBack) {
      // The pass's Completion only says the confirm went out; the pager may not have taken it.
      report.readBack = ReadBackAfterWrite(ops_, link_, host_, current_.port, current_.password.data(), image_);
      report.ok = report.readBack->result == ReadBackResult::Held;
      report.stopped = report.readBack->result == ReadBackResult::Stopped;
    }
    result_.passes = pass;
    return report;
  }

  // The read before the write (backupFirst): none when the pager may be
  // written, else how the pass ends without it. The pass's log row went in
  // as the read began.
  std::optional<OperationResult> BackUp(PassReport& report) {
    RecordRead read = ops_.ReadRecord(current_.port, current_.password.data(), image_);
    ops_.BeforePager = nullptr;
    if (!read.record) return read.result;
    read.result.ok = false;  // the pass has written nothing yet
    if (std::string why = options_.backupFirst(*read.record); !why.empty()) {
      report.notKept = std::move(why);
      return read.result;
    }
    for (int i = 0; i < kReadCoolDown.pauses && !link_.stopped(); ++i) {
      link_.Delay(kReadCoolDown.units);
      host_.Pump();
    }
    if (link_.stopped()) {
      read.result.stopped = true;
      return read.result;
    }
    return std::nullopt;
  }

  // What the pass means for the run: its counts, the next ID, and whether
  // the run ends with it.
  std::optional<Ending> Judge(const PassReport& report, std::uint32_t id1) {
    if (report.ok) return Written(id1);
    if (report.stopped) return Ending{RunEnd::Stopped, {}};  // a stop is no failure of the pager
    if (report.notKept) return Ending{RunEnd::NotKept, *report.notKept};
    if (NoPager(report) && !report.fault) return std::nullopt;
    ++result_.failed;
    ++failedInARow_;
    // Every pass would meet a fault behind the port again.
    if (report.fault) return Ending{RunEnd::DeviceFault, *report.fault};
    if (options_.stopOnPasswordError && report.status == StatusIndex::kPasswordError) {
      return Ending{RunEnd::PasswordError,
                    "the pager refused the programming password; every pager of the batch would refuse it too"};
    }
    if (options_.maxFailures > 0 && failedInARow_ >= options_.maxFailures) {
      return Ending{RunEnd::MaxFailures, std::to_string(failedInARow_) + " failed passes in a row"};
    }
    return std::nullopt;
  }

  std::optional<Ending> Written(std::uint32_t id1) {
    ++result_.written;
    result_.lastWritten = id1;
    failedInARow_ = 0;
    refresh();
    std::optional<Ending> ending;
    if (ApplyAutoId(image_, current_.id1Enabled, current_.autoIdStep) == AutoIdResult::RangeEnd) {
      // The image keeps the last ID written: wrapping would repeat IDs.
      result_.nextId.reset();
      ending = Ending{RunEnd::RangeEnd, RangeEndMessage(id1, current_.autoIdStep)};
    } else {
      result_.nextId = ReadId(image_.data(), 0);
    }
    // A run that has written all it was asked for ended as asked, whatever
    // would have stopped it next.
    if (options_.count > 0 && result_.written >= options_.count) ending = Ending{RunEnd::Count, {}};
    return ending;
  }

  // The pass's outcome row; the run's end when the log did not take it.
  std::optional<Ending> LogOutcome(const PassReport& report, std::uint32_t id1) const {
    if (options_.log == nullptr) return std::nullopt;
    const std::string_view outcome = PassOutcome(report);
    try {
      options_.log->Append(id1, AnswerLayoutName(report.answer), outcome);
    } catch (const ProductionLogError& e) {
      // The pass is over and the pager off; no pager more may go without its rows.
      return Ending{RunEnd::LogError, UnloggedOutcomeMessage(e.what(), id1, report.ok, outcome)};
    }
    return std::nullopt;
  }

  void Pause(bool afterSuccess) {
    const int pauses = afterSuccess ? kPausesAfterSuccess : kPausesAfterFailure;
    int told = -1;
    for (int i = 0; i < pauses; ++i) {
      const int left = SecondsIn((pauses - i) * kPauseUnits);
      if (options_.onPause && left != told) options_.onPause({afterSuccess, left});
      told = left;
      link_.Delay(kPauseUnits);
      host_.Pump();
    }
    if (options_.onPause) options_.onPause({afterSuccess, 0});
  }

  PagerOperations& ops_;
  LPort& link_;
  OperationHost& host_;
  PagerImage& image_;
  const ProductionOptions& options_;
  ProductionOptions current_;  // as refreshed for the pass under way
  Nanos start_;
  ProductionResult result_;
  int failedInARow_ = 0;
};

}  // namespace

ProductionResult RunProduction(PagerOperations& ops, LPort& link, OperationHost& host, PagerImage& image,
                               const ProductionOptions& options, const Stop& stop,
                               const std::function<void(const PassReport&)>& onPass) {
  return Production(ops, link, host, image, options).Run(stop, onPass);
}

}  // namespace zelpaq
