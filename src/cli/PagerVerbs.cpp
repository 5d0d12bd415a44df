// SPDX-License-Identifier: GPL-3.0-or-later
// read, write, rewrite, ports: the verbs that talk to a pager.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "ConsoleHost.h"
#include "ImageFiles.h"
#include "Interrupts.h"
#include "Numbers.h"
#include "PortsReport.h"
#include "Reporting.h"
#include "StandardStreams.h"
#include "Verbs.h"
#include "assembly/Link.h"
#include "assembly/PortKinds.h"
#include "files/FileLock.h"
#include "image/EntryRules.h"
#include "image/FormFields.h"
#include "image/PagerImage.h"
#include "link/Hex.h"
#include "ops/CoolDown.h"
#include "ops/LoggedWrite.h"
#include "ops/PagerOperations.h"
#include "ops/ProductionLog.h"
#include "ops/ProductionRun.h"
#include "ops/ReadBack.h"
#include "ops/StatusMessages.h"

namespace zelpaq::cli {

namespace {

struct LinkArgs {
  std::string port = LinkOptions{}.port;
  std::string password;
  bool passwordGiven = false;  // otherwise from the environment, else the default
  std::string trace;
  bool fast = false;
  ReportArgs report;
};

void AddLinkOptions(CLI::App* verb, LinkArgs& args) {
  verb->add_option("--port", args.port, PortNamesHelp())->capture_default_str();
  verb->add_option("--password", args.password,
                   "programming password, up to four digits (default: $ZELPAQ_PROG_PASSWORD, else 9174; "
                   "prefer the variable, since other users can see a command line)")
      ->each([&args](const std::string&) { args.passwordGiven = true; });
  verb->add_option("--trace", args.trace,
                   "record the link's lines to this VCD file (mode 0600; the password's bits are left out)")
      ->check(NamesAnOutputFile("the trace"));
  verb->add_flag("--fast", args.fast, "run the virtual pager on the virtual clock (virtual ports only)");
}

// An open link and the password the operations send.
struct Session {
  std::unique_ptr<Link> link;
  PasswordBcd password{};
  std::unique_ptr<ConsoleHost> host;
  std::unique_ptr<PagerOperations> ops;
  bool traceReported = false;
  bool quiet = false;
  bool remarkReported = false;
  // The pager's rest between operations on this port, kept across runs;
  // none for the virtual pager, which has no power to spare.
  std::unique_ptr<CoolDownLog> rests;
  std::string restKey;
  int stopSignal = 0;  // the signal that stopped the pager work at once, or 0
};

// Which port the rest belongs to: its kind's key for it (PortKinds.h), ""
// for the virtual pager.
std::string RestKey(const std::string& port) { return zelpaq::RestKey(ParsePortName(port)); }

// The password given, or the one the environment sets, or the default. A
// setting that is not one to four digits is refused, never replaced.
std::string ProgPassword(const LinkArgs& args) {
  if (!args.passwordGiven) {
    std::string warning;
    std::string password = StartProgPassword(&warning);
    if (!warning.empty()) throw Exit{kExitUsage, warning};
    return password;
  }
  const auto digits = NormalizeFourDigits(args.password);
  if (!digits || args.password.empty()) throw Exit{kExitUsage, "--password: one to four digits, e.g. 9174"};
  return *digits;
}

// Errors end the verb through main's one mapping to an exit code (the port
// already idle: the operations leave it so on every way out).
// `statusLine`: a production run's status line goes to stdout, which is a
// terminal; otherwise the progress bar goes to stderr when that is one.
// --quiet draws nothing, --verbose prints each step's text on stderr.
Session Open(const LinkArgs& args, bool statusLine = false) {
  const ReportArgs& report = args.report;
  statusLine = statusLine && !report.quiet && !report.verbose && !report.json;
  const std::string digits = ProgPassword(args);
  LinkOptions options;
  options.port = args.port;
  options.fast = args.fast;
  options.tracePath = args.trace;
  Session session;
  try {
    session.link = OpenLink(options);
  } catch (const ImageFileError& e) {
    // The only image file a link opens is the virtual pager's memory.
    throw Exit{kExitUsage, "--port memory=: " + FileErrorMessage(e)};
  }
  session.password = PackPasswordBcd(digits);
  session.host = statusLine ? std::make_unique<ConsoleHost>(stdout, true)
                            : std::make_unique<ConsoleHost>(stderr, !report.quiet && ::isatty(STDERR_FILENO) != 0);
  if (report.verbose) session.host->setVerbose();
  session.quiet = report.quiet;
  session.ops = std::make_unique<PagerOperations>(session.link->lport(), *session.host);
  session.restKey = RestKey(args.port);
  if (!session.restKey.empty()) {
    session.rests = std::make_unique<CoolDownLog>(CoolDownLog::DefaultFolder(), &CoolDownLog::BootTime);
  }
  return session;
}

// The files the link writes, the line trace and the virtual pager's memory,
// with the command's own files: checked for overlaps before any is opened.
void RefuseLinkOverlaps(const LinkArgs& args, std::vector<FileUse> uses) {
  uses.push_back({"--trace", args.trace, FileRole::Output});
  uses.push_back({"--port memory=", ParsePortName(args.port).virtualOptions.memoryPath, FileRole::Updated});
  RefuseOverlaps(uses);
}

// Before an operation: what remains of the last one's rest on this port, as
// the window waits it out after each Read and Write. A Ctrl+C ends the wait,
// and the operation then stops at once.
void RestBefore(Session& session) {
  if (!session.rests || session.rests->remaining(session.restKey) <= Nanos(0)) return;
  session.host->ShowStatus("Letting the pager rest after the last operation on this port...");
  WaitOutCoolDown(session.link->lport(), *session.rests, session.restKey);
}

// After it, failed or not: the rest starts.
void RestAfter(Session& session, const CoolDown& coolDown) {
  if (session.rests) session.rests->rest(session.restKey, coolDown.length());
}

// A trace that could not be written is said once, on stderr, as soon as a
// production run's pass is over (the run goes on: the trace only watches it).
void ReportTrace(Session& session) {
  const std::optional<std::string> error = session.link->traceError();
  if (!error || session.traceReported) return;
  session.host->clear();
  std::fprintf(stderr, "zelpaq-cli: --trace: %s\n", error->c_str());
  session.traceReported = true;
}

// How the port drives the cable, where the user should know it (a GPIO chip
// that would not drive open-drain), said once on stderr unless --quiet.
void ReportRemark(Session& session) {
  const std::string remark = session.link->lport().io().remark();
  if (remark.empty() || session.quiet || session.remarkReported) return;
  std::fprintf(stderr, "zelpaq-cli: %s\n", remark.c_str());
  session.remarkReported = true;
}

// Runs pager work with the signals turned into a stop (see Interrupts.h), then
// clears the progress bar so that the outcome starts on a clean line.
template <typename Work>
auto OnPager(Session& session, InterruptScope::FirstCtrlC mode, Work&& work) {
  auto result = [&] {
    InterruptScope interrupts(session.link->stop(), mode);
    auto done = work(interrupts);
    session.stopSignal = InterruptScope::stopSignal();
    return done;
  }();
  session.host->clear();
  ReportRemark(session);
  return result;
}

// A trace that could not be written whole fails the command, after the
// pager's outcome, which stands since the pager was worked: the words for it,
// nothing when the trace is whole.
std::optional<std::string> TraceIncomplete(const Session& session) {
  const std::optional<std::string> error = session.link->traceError();
  if (!error) return std::nullopt;
  return "--trace: " + *error + "; the trace is incomplete";
}
// The verb's exit code once its outputs are in (exit 1 for an incomplete
// trace where the pager work succeeded; the message goes through main).
// `why`: what the verb has to say of a failure beside its outcome line.
int WithTrace(const Session& session, int code, const std::optional<std::string>& why = std::nullopt) {
  const std::optional<std::string> trace = TraceIncomplete(session);
  if (!trace && !why) return code;
  throw Exit{code == kExitOk ? kExitFailed : code, !why ? *trace : !trace ? *why : *why + "; " + *trace};
}

// The last line: the pager's outcome, or that the work was stopped.
std::string OutcomeText(const OperationResult& result) {
  return result.stopped ? kStoppedOutcome : StatusText(result.status);
}

// A single operation: 0 done, 1 failed at the pager, 128 + N stopped by signal N.
int OperationExitCode(const Session& session, const OperationResult& result, bool ok) {
  if (ok) return kExitOk;
  if (result.stopped && session.stopSignal != 0) return StoppedExitCode(session.stopSignal);
  return kExitFailed;
}

const char* LayoutName(Layout layout) { return layout == Layout::Legacy ? "legacy" : "current"; }

// The layout an answer byte names, for --json: null for no answer (-1) and
// for a refused password (0), which names none.
nlohmann::ordered_json JsonLayout(int answer) {
  return answer > 0 ? nlohmann::ordered_json(AnswerLayoutName(answer)) : nlohmann::ordered_json(nullptr);
}

// --json: the object main prints at the end, started before anything can
// fail, with every member the verb documents, so that a script finds them
// whatever ends the verb.
void StartJson(const LinkArgs& args, const std::string& verb, const std::string& file) {
  if (!args.report.json) return;
  JsonOutcome::Start(verb).details() = {{"file", file}, {"id1", nullptr}, {"layout", nullptr}, {"answer", nullptr}};
}
void StartRewriteJson(const LinkArgs& args, const std::string& file, const std::string& log, bool readAfter) {
  if (!args.report.json) return;
  JsonOutcome::Start("rewrite").details() = {
      {"file", file},
      {"layout", nullptr},
      {"written", 0},
      {"failed", 0},
      {"last_id1", nullptr},
      {"next_id1", nullptr},
      {"log", log.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(log)},
      {"read_after", readAfter}};
}
// What the pager told about itself, into the object: the answer byte read
// (-1: none), and ID1 once there is one to tell.
void JsonPager(std::optional<std::uint32_t> id1, int answer) {
  if (JsonOutcome* json = JsonOutcome::Active()) {
    if (id1) json->details()["id1"] = *id1;
    json->details()["layout"] = JsonLayout(answer);
    json->details()["answer"] = answer >= 0 ? nlohmann::ordered_json(answer) : nlohmann::ordered_json(nullptr);
  }
}

void AddRead(CLI::App& app, int& exitCode) {
  auto* verb = app.add_subcommand("read", "Read a pager into an image file (current layout)");
  auto args = std::make_shared<LinkArgs>();
  auto out = std::make_shared<std::string>();
  auto basePath = std::make_shared<std::string>();
  verb->add_option("OUT", *out, "image file to write; - for standard output (the lines then go to stderr)")
      ->required()
      ->check(NamesAFile());
  verb->add_option("--base", *basePath,
                   "image giving the four bytes (42-45) a legacy pager lacks; default File > New's record")
      ->check(NamesAFile());
  AddLinkOptions(verb, *args);
  AddReportOptions(verb, args->report);
  verb->callback([&exitCode, args, out, basePath] {
    const bool toStdout = IsStandardStream(*out);
    if (toStdout && args->report.json) {
      throw Exit{kExitUsage, "OUT - and --json both use standard output; give OUT a file name"};
    }
    StartJson(*args, "read", toStdout ? kStdoutName : *out);
    const Report report(args->report, toStdout ? stderr : stdout);
    RefuseLinkOverlaps(*args, {{"OUT", *out, FileRole::ImageOut}, {"--base", *basePath, FileRole::ImageIn}});
    const FileLock outLock = UseImageFile(*out, LockMode::Exclusive);
    const FileLock baseLock = basePath->empty() ? FileLock() : UseImageFile(*basePath, LockMode::Shared);
    const PagerImage base = basePath->empty() ? NewImage() : LoadWholeImage(*basePath, "--base");
    // OUT is known to be writable before the pager is touched.
    const std::unique_ptr<ImageSave> save = PrepareSave(*out);
    Session session = Open(*args);
    const RecordRead read = OnPager(session, InterruptScope::FirstCtrlC::CancelNow, [&](const InterruptScope&) {
      RestBefore(session);
      RecordRead done = session.ops->ReadRecord(session.link->base(), session.password.data(), base);
      RestAfter(session, kReadCoolDown);
      return done;
    });
    const std::optional<PagerRecord>& record = read.record;
    const bool saved = record && SaveReadRecord(*save, record->image);
    JsonPager(record ? std::optional(ReadId(record->image.data(), 0)) : std::nullopt, read.result.answer);
    if (saved) {
      report.info("%s: %s-layout pager (answer 0x%02X), ID1 %07u", toStdout ? kStdoutName : out->c_str(),
                  LayoutName(record->layout), static_cast<unsigned>(record->answer),
                  static_cast<unsigned>(ReadId(record->image.data(), 0)));
    }
    report.outcome(OutcomeText(read.result));
    // A record that could not be saved is a failed read, though it was kept.
    exitCode = WithTrace(session, OperationExitCode(session, read.result, saved));
  });
}

// The production log's rules for a single pager: an ID it shows written is
// refused before the pager is touched, and the pass's rows go in around it.
std::unique_ptr<ProductionLog> OpenWriteLog(const std::string& path, const PagerImage& image) {
  if (path.empty()) return nullptr;
  auto log = std::make_unique<ProductionLog>(path);
  if (auto duplicate = DuplicateId(log->written(), ReadId(image.data(), 0), Id1Enabled(image))) {
    throw Exit{kExitUsage, *duplicate + ": not written. Give FILE an ID1 the log does not hold."};
  }
  try {
    log->Reserve();
  } catch (const ProductionLogError& e) {
    throw Exit{kExitUsage, std::string(e.what()) + ": not written"};
  }
  return log;
}

void AddReadAfterOption(CLI::App* verb, bool& readAfter) {
  verb->add_flag("--read-after", readAfter,
                 "read the pager back after the write's cool-down: written only when it holds the image "
                 "(about 5.6 s more a pager)");
}

// --json: whether the pager was read back after the write, and whether it
// held the image (null where no record was read).
void JsonReadBack(const std::optional<ReadBack>& back) {
  if (JsonOutcome* json = JsonOutcome::Active()) {
    const bool read = back && (back->result == ReadBackResult::Held || back->result == ReadBackResult::Differs);
    json->details()["read_back"] = read;
    json->details()["read_back_matched"] =
        read ? nlohmann::ordered_json(back->result == ReadBackResult::Held) : nlohmann::ordered_json(nullptr);
  }
}

void AddWrite(CLI::App& app, int& exitCode) {
  auto* verb = app.add_subcommand("write", "Write an image file into a pager, verify and confirm it");
  auto args = std::make_shared<LinkArgs>();
  auto file = std::make_shared<std::string>();
  auto logPath = std::make_shared<std::string>();
  auto readAfter = std::make_shared<bool>(false);
  verb->add_option("FILE", *file, "image file to write; - for standard input")->required()->check(NamesAFile());
  verb->add_option("--log", *logPath,
                   "production log: the pass's rows go in as a rewrite's do; an ID it shows written is refused")
      ->check(NamesAnOutputFile("the log"));
  AddReadAfterOption(verb, *readAfter);
  AddLinkOptions(verb, *args);
  AddReportOptions(verb, args->report);
  verb->callback([&exitCode, args, file, logPath, readAfter] {
    const std::string name = IsStandardStream(*file) ? kStdinName : *file;
    StartJson(*args, "write", name);
    JsonReadBack(std::nullopt);
    const Report report(args->report, stdout);
    RefuseLinkOverlaps(*args, {{"FILE", *file, FileRole::ImageIn}, {"--log", *logPath, FileRole::Output}});
    const FileLock lock = UseImageFile(*file, LockMode::Shared);
    const PagerImage image = LoadWholeImage(*file);
    const std::unique_ptr<ProductionLog> log = OpenWriteLog(*logPath, image);
    Session session = Open(*args);
    const LoggedWrite done = OnPager(session, InterruptScope::FirstCtrlC::CancelNow, [&](const InterruptScope&) {
      RestBefore(session);
      std::function<ReadBack()> readBack;
      if (*readAfter) {
        readBack = [&] {
          return ReadBackAfterWrite(*session.ops, session.link->lport(), *session.host, session.link->base(),
                                    session.password.data(), image);
        };
      }
      // A write gives its ID to one pager: no auto-ID step of 0 here.
      LoggedWrite written =
          WriteWithLog(*session.ops, session.link->base(), session.password.data(), image, log.get(), false, readBack);
      // After a read back, the pager rests as after a read.
      RestAfter(session, written.readBack ? kReadCoolDown : kWriteCoolDown);
      return written;
    });
    const std::optional<ReadBack>& back = done.readBack;
    if (done.write.answer >= 0) JsonPager(ReadId(image.data(), 0), done.write.answer);
    JsonReadBack(back);
    if (done.ok) {
      report.info("%s written: %s-layout pager, ID1 %07u", name.c_str(), AnswerLayoutName(done.write.answer),
                  static_cast<unsigned>(ReadId(image.data(), 0)));
      if (back) report.info("%s", ReadBackDetail(*back).c_str());
    }
    const bool stopped = back ? back->result == ReadBackResult::Stopped : done.write.stopped;
    if (done.started) {
      report.outcome(back && !stopped ? ReadBackText(*back) : stopped ? kStoppedOutcome : OutcomeText(done.write));
    }
    // A log that lost a row fails the write: the pager's outcome stands above.
    if (done.logError) throw Exit{kExitFailed, *done.logError};
    const int code = stopped && session.stopSignal != 0 ? StoppedExitCode(session.stopSignal)
                     : done.ok                          ? kExitOk
                                                        : kExitFailed;
    // What the outcome line cannot say: what the read back found, or what failed behind the port.
    std::optional<std::string> why = done.write.fault;
    if (!done.ok && back && !stopped) why = ReadBackDetail(*back);
    exitCode = WithTrace(session, code, why);
  });
}

struct RewriteArgs {
  std::string file;
  int autoId = 0;
  int count = 0;
  std::string log;
  bool resume = false;
  int maxFailures = 0;
  bool keepGoing = false;
  bool readAfter = false;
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
}

std::string IdOrNone(const std::optional<std::uint32_t>& id) { return id ? IdText(*id) : "none"; }

// "412 pagers/h", or "- pagers/h" before a first figure can be had.
std::string Rate(int written, Nanos elapsed) {
  const auto rate = PagersPerHour(written, elapsed);
  if (!rate) return "- pagers/h";
  char text[32];
  std::snprintf(text, sizeof text, "%.0f pagers/h", *rate);
  return text;
}

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// What a production run says: every pass's outcome (a written pager on
// stdout, a failed pass on stderr), and, on a terminal, one status line with
// the run's counts and the pause.
class PassPrinter {
 public:
  PassPrinter(Session& session, const Report& report) : session_(session), report_(report) {}

  void operator()(const PassReport& r) {
    last_ = r;
    if (r.ok) lastWritten_ = r.id1Sent;
    session_.host->clear();
    if (r.ok) {
      report_.info("pager %d written: ID1 %07u, %s layout", r.written, static_cast<unsigned>(r.id1Sent),
                   AnswerLayoutName(r.answer));
    } else {
      std::fprintf(stderr, "pass %d: ID1 %07u, %s\n", r.pass, static_cast<unsigned>(r.id1Sent),
                   std::string(PassOutcome(r)).c_str());
      if (r.readBack && !r.stopped) std::fprintf(stderr, "pass %d: %s\n", r.pass, ReadBackDetail(*r.readBack).c_str());
    }
    ReportTrace(session_);
    session_.host->setCounts(CountsToFit(r.written, r.failed, r.nextId, r.elapsed));
  }

  // The pause after a pass, on the status line.
  void Pause(const PauseReport& pause) const {
    if (pause.secondsLeft == 0) {
      session_.host->setNote("");
    } else if (pause.afterSuccess) {
      session_.host->setNote("swap the pager now: " + std::to_string(pause.secondsLeft) + " s");
    } else {
      session_.host->setNote("next pass in " + std::to_string(pause.secondsLeft) + " s");
    }
  }

  // "3 pagers written, 1 failed pass; last ID1 0012360, next ID1 0012370; 412 pagers/h"
  std::string Counts(int written, int failed, const std::optional<std::uint32_t>& next, Nanos elapsed) const {
    return Plural(written, "pager", "pagers") + " written, " + Plural(failed, "failed pass", "failed passes") +
           "; last ID1 " + IdOrNone(lastWritten_) + ", next ID1 " + IdOrNone(next) + "; " + Rate(written, elapsed);
  }
  // The same in shorter wordings, for narrower terminals: the next ID1 stays
  // to the last.
  std::vector<std::string> CountsToFit(int written, int failed, const std::optional<std::uint32_t>& next,
                                       Nanos elapsed) const {
    return {Counts(written, failed, next, elapsed),
            "next ID1 " + IdOrNone(next) + "; " + std::to_string(written) + " written, " + std::to_string(failed) +
                " failed; " + Rate(written, elapsed),
            "next ID1 " + IdOrNone(next) + ", " + std::to_string(written) + " written", "next " + IdOrNone(next)};
  }

  const std::optional<PassReport>& last() const { return last_; }
  const std::optional<std::uint32_t>& lastWritten() const { return lastWritten_; }

 private:
  Session& session_;
  const Report& report_;
  std::optional<PassReport> last_;
  std::optional<std::uint32_t> lastWritten_;
};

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
int Rewrite(const LinkArgs& args, const RewriteArgs& rw) {
  StartRewriteJson(args, IsStandardStream(rw.file) ? kStdinName : rw.file, rw.log, rw.readAfter);
  const Report report(args.report, stdout);
  RefuseLinkOverlaps(args, {{"FILE", rw.file, FileRole::ImageIn}, {"--log", rw.log, FileRole::Output}});
  const FileLock lock = UseImageFile(rw.file, LockMode::Shared);
  PagerImage image = LoadWholeImage(rw.file);
  std::optional<ProductionLog> log;
  if (!rw.log.empty()) log.emplace(rw.log);
  const bool id1Enabled = Id1Enabled(image);
  StartId(image, rw, log ? &*log : nullptr, id1Enabled, report);
  if (log) {
    // A log that cannot take even the first row refuses the run before the
    // pager is touched; each pass checks again (ProductionLog::Reserve).
    try {
      log->Reserve();
    } catch (const ProductionLogError& e) {
      throw Exit{kExitUsage, std::string(e.what()) + ": not started"};
    }
  }
  const bool statusLine = ::isatty(STDOUT_FILENO) != 0;
  Session session = Open(args, statusLine);

  ProductionOptions options;
  options.port = session.link->base();
  options.password = session.password;
  options.autoIdStep = rw.autoId;
  options.id1Enabled = id1Enabled;
  options.count = rw.count;
  options.maxFailures = rw.maxFailures;
  options.stopOnPasswordError = !rw.keepGoing;
  options.readBack = rw.readAfter;
  options.log = log ? &*log : nullptr;

  PassPrinter printer(session, report);
  options.onPause = [&printer](const PauseReport& pause) { printer.Pause(pause); };
  if (statusLine) session.host->setCounts(printer.CountsToFit(0, 0, ReadId(image.data(), 0), Nanos(0)));
  const ProductionResult result =
      OnPager(session, InterruptScope::FirstCtrlC::StopAfterPass, [&](const InterruptScope&) {
        RestBefore(session);
        ProductionResult done = RunProduction(*session.ops, session.link->lport(), *session.host, image, options,
                                              session.link->stop(), std::ref(printer));
        // Its last pass may have ended without the pause after it; the next
        // operation gives the pager a write's rest to be safe.
        RestAfter(session, kWriteCoolDown);
        return done;
      });
  report.info("%s", printer.Counts(result.written, result.failed, result.nextId, result.elapsed).c_str());
  if (log) report.info("production log: %s", log->path().c_str());
  if (JsonOutcome* json = JsonOutcome::Active()) {
    auto& d = json->details();
    d["layout"] = printer.last() ? JsonLayout(printer.last()->answer) : nlohmann::ordered_json(nullptr);
    d["written"] = result.written;
    d["failed"] = result.failed;
    d["last_id1"] = printer.lastWritten() ? nlohmann::ordered_json(*printer.lastWritten()) : nullptr;
    d["next_id1"] = result.nextId ? nlohmann::ordered_json(*result.nextId) : nullptr;
  }
  if (session.stopSignal != 0) {
    report.outcome(kStoppedOutcome);
  } else if (const auto& last = printer.last()) {
    const bool readBack = last->readBack && last->readBack->result != ReadBackResult::Stopped;
    report.outcome(readBack ? std::string(ReadBackText(*last->readBack)) : std::string(PassOutcome(*last)));
  }
  const bool harmful = result.end != RunEnd::Stopped && result.end != RunEnd::Count;
  if (!harmful) {
    if (session.stopSignal != 0) return WithTrace(session, StoppedExitCode(session.stopSignal));
    if (result.written > 0) return WithTrace(session, kExitOk);
  }
  const int code =
      result.end != RunEnd::LogError && session.stopSignal != 0 ? StoppedExitCode(session.stopSignal) : kExitFailed;
  const std::optional<std::string> trace = TraceIncomplete(session);
  // A run stopped before its first pager was written did none of its work.
  const std::string reason = harmful ? result.reason : "stopped before any pager was written";
  // Why the run ended by itself goes through main's one exit path, which says
  // it on stderr and puts it in --json's "error": no ending can miss either.
  // A log that lost a row fails the run even when a signal came too.
  throw Exit{code, "run ended: " + reason + (trace ? "; " + *trace : "")};
}

void AddRewrite(CLI::App& app, int& exitCode) {
  auto* verb =
      app.add_subcommand("rewrite", "Production run: write pager after pager, advancing ID1, until --count or Ctrl+C");
  auto args = std::make_shared<LinkArgs>();
  auto rw = std::make_shared<RewriteArgs>();
  AddRewriteOptions(verb, *rw);
  AddLinkOptions(verb, *args);
  AddReportOptions(verb, args->report);
  verb->callback([&exitCode, args, rw] { exitCode = Rewrite(*args, *rw); });
}

void AddPorts(CLI::App& app, int& exitCode) {
  auto* verb = app.add_subcommand(
      "ports", "List this machine's parallel ports, FTDI adapters and GPIO chips and whether they can be used");
  auto json = std::make_shared<bool>(false);
  verb->add_flag("--json", *json,
                 "One JSON array: each device's kind, port, its own fields (a parallel port's device, base, lpt "
                 "and holders; an adapter's device, serial, vid and pid; a GPIO chip's device, label and lines), "
                 "usable and problem");
  verb->callback([&exitCode, json] {
    std::cout << PortsReport({}, *json);
    exitCode = kExitOk;
  });
}

}  // namespace

void AddPagerVerbs(CLI::App& app, int& exitCode) {
  AddRead(app, exitCode);
  AddWrite(app, exitCode);
  AddRewrite(app, exitCode);
  AddPorts(app, exitCode);
}

}  // namespace zelpaq::cli
