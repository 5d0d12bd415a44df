// SPDX-License-Identifier: GPL-3.0-or-later
// rewrite: a production run, pager after pager, advancing ID1.
#include <unistd.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "KeptRecords.h"
#include "Numbers.h"
#include "PagerVerb.h"
#include "PagerVerbs.h"
#include "PassPrinter.h"
#include "StandardStreams.h"
#include "Verbs.h"
#include "files/FileLock.h"
#include "image/FormFields.h"
#include "image/PagerImage.h"
#include "ops/ProductionLog.h"
#include "ops/ProductionRun.h"
#include "ops/ReadBack.h"

namespace zelpaq::cli {

namespace {

struct RewriteArgs {
  std::string file;
  int autoId = 0;
  int count = 0;
  std::string log;
  bool resume = false;
  int maxFailures = 0;
  bool keepGoing = false;
  bool readAfter = false;
  bool backupFirst = false;
};

void AddRewriteOptions(CLI::App* verb, RewriteArgs& rw) {
  verb->add_option("FILE", rw.file, "image file to write (not changed); - for standard input")
      ->required()
      ->check(NamesAFile());
  AddNumberOption(verb, "--auto-id", rw.autoId, 0, 9999, "add this to ID1 after each pager written (0-9999)");
  AddNumberOption(verb, "--count", rw.count, 0, INT_MAX, "stop after this many pagers (0: until Ctrl+C)");
  auto* log = verb->add_option("--log", rw.log,
                               "production log: one CSV row per pass; IDs it shows written are never written again")
                  ->check(NamesAnOutputFile("the log"));
  verb->add_flag("--resume", rw.resume, "start at the ID after the last one the log shows written")->needs(log);
  AddNumberOption(verb, "--max-failures", rw.maxFailures, 0, INT_MAX,
                  "end the run after this many failed passes in a row (0: no limit; an empty cable is no failure)");
  verb->add_flag("--keep-going", rw.keepGoing,
                 "go on after a pager refused the password (the run ends at once otherwise)");
  AddReadAfterOption(verb, rw.readAfter);
  AddBackupFirstOption(verb, rw.backupFirst);
}

// The ID1 the run starts at: FILE's, or with --resume the one after the last
// the log shows written. Refused when the log shows it written.
std::uint32_t StartId(PagerImage& image, const RewriteArgs& rw, const ProductionLog* log, bool id1Enabled,
                      const Report& report) {
  if (rw.resume) {
    // A disabled ID1 is no receive address: every pager gets the same, and
    // no ID is handed out to go on from.
    if (!id1Enabled) {
      throw Exit{kExitUsage, "--resume: ID1 is disabled in FILE, so the run hands out no IDs to go on after"};
    }
    try {
      WriteId(image, 0, ResumeId(*log, rw.autoId));
    } catch (const ProductionLogError& e) {
      throw Exit{kExitUsage, std::string("--resume: ") + e.what()};
    }
    const std::uint32_t last = *log->written().Last();
    const std::string note = ResumeNote(log->written());
    if (ReadId(image.data(), 0) == last) {
      report.info("resuming at ID1 %s, %s (an auto-ID step of 0 writes it into every pager)", IdText(last).c_str(),
                  note.c_str());
    } else {
      report.info("resuming at ID1 %s, after ID1 %s (%s)", IdText(ReadId(image.data(), 0)).c_str(),
                  IdText(last).c_str(), note.c_str());
    }
  }
  const std::uint32_t id1 = ReadId(image.data(), 0);
  if (log != nullptr) {
    if (auto duplicate = DuplicateId(log->written(), id1, id1Enabled, rw.autoId == 0)) {
      throw Exit{kExitUsage, *duplicate + ": not started. Give FILE an ID1 the log does not hold, or --resume."};
    }
  }
  return id1;
}

// Runs passes until --count pagers are written, a signal stops the run, or
// going on would do harm. A run that wrote pagers and was ended by --count or
// the operator's Ctrl+C did its work (a run ends on an empty cable as a rule);
// one stopped at once by a signal exits 128 + N; one that wrote none, or ended
// for any other reason (a log row that could not be written among them), failed.
class Rewrite : public PagerVerb {
 public:
  explicit Rewrite(const RewriteArgs& rw) : rw_(rw) {}

  std::string Name() const override { return "rewrite"; }
  nlohmann::ordered_json JsonMembers() const override {
    return {{"file", IsStandardStream(rw_.file) ? kStdinName : rw_.file},
            {"layout", nullptr},
            {"written", 0},
            {"failed", 0},
            {"last_id1", nullptr},
            {"next_id1", nullptr},
            {"log", rw_.log.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(rw_.log)},
            {"read_after", rw_.readAfter}};
  }
  std::vector<FileUse> Files() const override {
    return {{"FILE", rw_.file, FileRole::ImageIn}, {"--log", rw_.log, FileRole::Output}};
  }

  void Prepare(const Report& report) override {
    lock_ = UseImageFile(rw_.file, LockMode::Shared);
    image_ = LoadWholeImage(rw_.file);
    if (!rw_.log.empty()) log_.emplace(rw_.log);
    id1Enabled_ = Id1Enabled(image_);
    StartId(image_, rw_, log_ ? &*log_ : nullptr, id1Enabled_, report);
    if (log_) {
      // A log that cannot take even the first row refuses the run before the
      // pager is touched; each pass checks again (ProductionLog::Reserve).
      try {
        log_->Reserve();
      } catch (const ProductionLogError& e) {
        throw Exit{kExitUsage, std::string(e.what()) + ": not started"};
      }
    }
  }

  bool StatusLine() const override { return statusLine_; }
  InterruptScope::FirstCtrlC FirstCtrlC() const override { return InterruptScope::FirstCtrlC::StopAfterPass; }

  void Opened(Session& session, const Report& report) override {
    report_ = &report;
    printer_.emplace(session, report);
    if (statusLine_) session.host->setCounts(printer_->CountsToFit(0, 0, ReadId(image_.data(), 0), Nanos(0)));
  }

  CoolDown Operate(Session& session) override {
    ProductionOptions options;
    options.port = session.link->base();
    options.password = session.password;
    options.autoIdStep = rw_.autoId;
    options.id1Enabled = id1Enabled_;
    options.count = rw_.count;
    options.maxFailures = rw_.maxFailures;
    options.stopOnPasswordError = !rw_.keepGoing;
    options.readBack = rw_.readAfter;
    options.log = log_ ? &*log_ : nullptr;
    if (rw_.backupFirst) {
      options.backupFirst = [&session, report = report_](const PagerRecord& record) {
        std::string why;
        const auto kept = KeepRecordBeforeWrite(record, why);
        session.host->clear();
        if (kept) {
          report->info("ID1 %07u read before the write, kept in %s",
                       static_cast<unsigned>(ReadId(record.image.data(), 0)), kept->c_str());
        }
        return why;
      };
    }
    PassPrinter& printer = *printer_;
    options.onPause = [&printer](const PauseReport& pause) { printer.Pause(pause); };
    result_ = RunProduction(*session.ops, session.link->lport(), *session.host, image_, options, session.link->stop(),
                            std::ref(printer));
    // Its last pass may have ended without the pause after it; the next
    // operation gives the pager a write's rest to be safe.
    return kWriteCoolDown;
  }

  VerbEnd Finish(Session& session, const Report& report) override {
    const PassPrinter& printer = *printer_;
    report.info("%s", printer.Counts(result_.written, result_.failed, result_.nextId, result_.elapsed).c_str());
    if (log_) report.info("production log: %s", log_->path().c_str());
    if (JsonOutcome* json = JsonOutcome::Active()) {
      auto& d = json->details();
      d["layout"] = printer.last() ? JsonLayout(printer.last()->answer) : nlohmann::ordered_json(nullptr);
      d["written"] = result_.written;
      d["failed"] = result_.failed;
      d["last_id1"] = printer.lastWritten() ? nlohmann::ordered_json(*printer.lastWritten()) : nullptr;
      d["next_id1"] = result_.nextId ? nlohmann::ordered_json(*result_.nextId) : nullptr;
    }
    if (session.stopSignal != 0) {
      report.outcome(kStoppedOutcome);
    } else if (const auto& last = printer.last()) {
      const bool readBack = last->readBack && last->readBack->result != ReadBackResult::Stopped;
      report.outcome(readBack ? std::string(ReadBackText(*last->readBack)) : std::string(PassOutcome(*last)));
    }
    const bool harmful = result_.end != RunEnd::Stopped && result_.end != RunEnd::Count;
    if (!harmful) {
      if (session.stopSignal != 0) return {StoppedExitCode(session.stopSignal)};
      if (result_.written > 0) return {kExitOk};
    }
    const int code =
        result_.end != RunEnd::LogError && session.stopSignal != 0 ? StoppedExitCode(session.stopSignal) : kExitFailed;
    // A run stopped before its first pager was written did none of its work.
    const std::string reason = harmful ? result_.reason : "stopped before any pager was written";
    // Why the run ended by itself goes through main's one exit path, which says
    // it on stderr and puts it in --json's "error": no ending can miss either.
    // A log that lost a row fails the run even when a signal came too.
    return {code, "run ended: " + reason};
  }

 private:
  const RewriteArgs& rw_;
  const bool statusLine_ = ::isatty(STDOUT_FILENO) != 0;
  FileLock lock_;
  PagerImage image_{};
  std::optional<ProductionLog> log_;
  bool id1Enabled_ = false;
  std::optional<PassPrinter> printer_;
  const Report* report_ = nullptr;
  ProductionResult result_;
};

}  // namespace

void AddRewriteVerb(CLI::App& app, int& exitCode) {
  auto* verb =
      app.add_subcommand("rewrite", "Production run: write pager after pager, advancing ID1, until --count or Ctrl+C");
  auto args = std::make_shared<LinkArgs>();
  auto rw = std::make_shared<RewriteArgs>();
  AddRewriteOptions(verb, *rw);
  AddLinkOptions(verb, *args);
  AddReportOptions(verb, args->report);
  verb->callback([&exitCode, args, rw] {
    Rewrite work(*rw);
    exitCode = RunPagerVerb(*args, work);
  });
}

}  // namespace zelpaq::cli
