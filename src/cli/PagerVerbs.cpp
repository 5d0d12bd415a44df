// read, write, rewrite, ports: the verbs that talk to a pager.
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "ConsoleHost.h"
#include "ImageFiles.h"
#include "Interrupts.h"
#include "PassLog.h"
#include "Verbs.h"
#include "assembly/Link.h"
#include "assembly/PortKinds.h"
#include "image/EntryRules.h"
#include "image/PagerImage.h"
#include "link/PpdevPort.h"
#include "ops/PagerOperations.h"
#include "ops/ProductionRun.h"
#include "ops/StatusMessages.h"

namespace zelpaq::cli {

namespace {

constexpr int kLength = static_cast<int>(kImageSize);

struct LinkArgs {
  std::string port = LinkOptions{}.port;
  std::string password;
  bool passwordGiven = false;  // otherwise from the environment, else the default
  std::string trace;
  bool fast = false;
};

void AddLinkOptions(CLI::App* verb, LinkArgs& args) {
  verb->add_option("--port", args.port, PortNamesHelp())
      ->capture_default_str();
  verb->add_option("--password", args.password,
                   "programming password, up to four digits (default: $ZELPAQ_PROG_PASSWORD, else 9174; "
                   "prefer the variable, since other users can see a command line)")
      ->each([&args](const std::string&) { args.passwordGiven = true; });
  verb->add_option("--trace", args.trace, "record the link's lines to this VCD file");
  verb->add_flag("--fast", args.fast, "run the virtual pager on the virtual clock (virtual ports only)");
}

// An open link and the password the operations send.
struct Session {
  std::unique_ptr<Link> link;
  PasswordBcd password{};
  std::unique_ptr<ConsoleHost> host;
  std::unique_ptr<PagerOperations> ops;
  bool traceReported = false;
};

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
Session Open(const LinkArgs& args) {
  const std::string digits = ProgPassword(args);
  LinkOptions options;
  options.port = args.port;
  options.fast = args.fast;
  options.tracePath = args.trace;
  Session session;
  session.link = OpenLink(options);
  session.password = PackPasswordBcd(digits);
  session.host = std::make_unique<ConsoleHost>(::isatty(STDERR_FILENO) != 0);
  session.ops = std::make_unique<PagerOperations>(session.link->lport(), *session.host);
  return session;
}

// A trace that could not be written is said once, on stderr; the pager work's
// outcome and exit code stand, since the trace only watches it.
void ReportTrace(Session& session) {
  const std::string error = session.link->traceError();
  if (error.empty() || session.traceReported) return;
  session.host->clear();
  std::fprintf(stderr, "zelpaq-cli: --trace: %s\n", error.c_str());
  session.traceReported = true;
}

// Runs pager work with the signals turned into a stop (see Interrupts.h), then
// clears the progress bar so that the outcome starts on a clean line.
template <typename Work>
auto OnPager(Session& session, InterruptScope::FirstCtrlC mode, Work&& work) {
  auto result = [&] {
    InterruptScope interrupts(session.link->cancel(), mode);
    auto done = work(interrupts);
    interrupts.reportStopped();
    return done;
  }();
  session.host->clear();
  ReportTrace(session);
  return result;
}

void PrintOutcome(int statusIndex) {
  std::printf("%s\n", StatusMessages[static_cast<std::size_t>(statusIndex)]);
  std::fflush(stdout);
}

const char* LayoutName(Layout layout) { return layout == Layout::Legacy ? "legacy" : "current"; }

// The layout a pager's answer names; "" when it gave none or refused the password.
const char* AnswerLayoutName(int answer) {
  return answer <= 0 ? "" : LayoutName(LayoutFromAnswer(static_cast<std::uint8_t>(answer)));
}

void AddRead(CLI::App& app, int& exitCode) {
  auto* verb = app.add_subcommand("read", "Read a pager into an image file (current layout)");
  auto args = std::make_shared<LinkArgs>();
  auto out = std::make_shared<std::string>();
  auto basePath = std::make_shared<std::string>();
  verb->add_option("OUT", *out, "image file to write")->required();
  verb->add_option("--base", *basePath,
                   "image giving the four bytes (42-45) a legacy pager lacks; default File > New's record");
  AddLinkOptions(verb, *args);
  verb->callback([&exitCode, args, out, basePath] {
    const PagerImage base = basePath->empty() ? NewImage() : LoadWholeImage(*basePath);
    Session session = Open(*args);
    const auto record = OnPager(session, InterruptScope::FirstCtrlC::CancelNow, [&](const InterruptScope&) {
      return session.ops->ReadRecord(session.link->base(), session.password.data(), base);
    });
    if (record) {
      SaveWholeImage(*out, record->image);
      std::printf("%s: %s-layout pager (answer 0x%02X), ID1 %07u\n", out->c_str(), LayoutName(record->layout),
                  static_cast<unsigned>(record->answer), static_cast<unsigned>(ReadId(record->image.data(), 0)));
    }
    PrintOutcome(session.ops->StatusIndex);
    exitCode = record ? kExitOk : kExitFailed;
  });
}

void AddWrite(CLI::App& app, int& exitCode) {
  auto* verb = app.add_subcommand("write", "Write an image file into a pager, verify and confirm it");
  auto args = std::make_shared<LinkArgs>();
  auto file = std::make_shared<std::string>();
  verb->add_option("FILE", *file, "image file to write")->required();
  AddLinkOptions(verb, *args);
  verb->callback([&exitCode, args, file] {
    const PagerImage image = LoadWholeImage(*file);
    Session session = Open(*args);
    const bool ok = OnPager(session, InterruptScope::FirstCtrlC::CancelNow, [&](const InterruptScope&) {
      return session.ops->WritePager(session.link->base(), session.password.data(), image.data(), kLength);
    });
    if (ok) {
      std::printf("%s written: %s-layout pager, ID1 %07u\n", file->c_str(),
                  AnswerLayoutName(session.ops->LastAnswer), static_cast<unsigned>(ReadId(image.data(), 0)));
    }
    PrintOutcome(session.ops->StatusIndex);
    exitCode = ok ? kExitOk : kExitFailed;
  });
}

struct RewriteArgs {
  std::string file;
  int autoId = 0;
  int count = 0;
  std::string log;
};

// What a production run says of each pass: a written pager on stdout, a run
// of identical failures once on stderr, and every pass in the log.
class PassPrinter {
 public:
  PassPrinter(Session& session, PassLog* log) : session_(session), log_(log) {}

  void operator()(const PassReport& r) {
    last_ = r;
    const char* outcome = StatusMessages[static_cast<std::size_t>(r.statusIndex)];
    session_.host->clear();
    if (r.ok) {
      ++written_;
      std::printf("pager %d written: ID1 %07u, %s layout\n", written_, static_cast<unsigned>(r.id1Sent),
                  AnswerLayoutName(r.answer));
      std::fflush(stdout);
      lastFailure_ = -1;
    } else if (r.statusIndex != lastFailure_) {
      std::fprintf(stderr, "pass %d: %s\n", r.pass, outcome);
      lastFailure_ = r.statusIndex;
    }
    ReportTrace(session_);
    if (log_ == nullptr) return;
    try {
      log_->append(r.id1Sent, AnswerLayoutName(r.answer), outcome);
    } catch (const PassLogError& e) {
      std::fprintf(stderr, "zelpaq-cli: %s\n", e.what());
    }
  }

  const PassReport& last() const { return last_; }

 private:
  Session& session_;
  PassLog* log_;
  PassReport last_;
  int written_ = 0;
  int lastFailure_ = -1;
};

// Runs passes until --count pagers are written or a signal stops the run.
// A run that wrote pagers did its work, however it was ended (a run ends on
// an empty cable as a rule); one that wrote none failed.
int Rewrite(const LinkArgs& args, const RewriteArgs& rw) {
  PagerImage image = LoadWholeImage(rw.file);
  std::optional<PassLog> log;
  if (!rw.log.empty()) log.emplace(rw.log);
  Session session = Open(args);

  ProductionOptions options;
  options.port = session.link->base();
  options.password = session.password;
  options.autoIdStep = rw.autoId;
  options.id1Enabled = (image[pos::kIdFlags] & 0x80) != 0;
  options.count = rw.count;

  PassPrinter printer(session, log ? &*log : nullptr);
  const int written = OnPager(session, InterruptScope::FirstCtrlC::StopAfterPass, [&](const InterruptScope& interrupts) {
    return RunProduction(*session.ops, session.link->lport(), *session.host, image, options,
                         interrupts.stopRequested(), std::ref(printer));
  });
  std::printf("%d pager%s written; next ID1 %07u\n", written, written == 1 ? "" : "s",
              static_cast<unsigned>(ReadId(image.data(), 0)));
  PrintOutcome(printer.last().statusIndex);
  return written > 0 ? kExitOk : kExitFailed;
}

void AddRewrite(CLI::App& app, int& exitCode) {
  auto* verb = app.add_subcommand(
      "rewrite", "Production run: write pager after pager, advancing ID1, until --count or Ctrl+C");
  auto args = std::make_shared<LinkArgs>();
  auto rw = std::make_shared<RewriteArgs>();
  verb->add_option("FILE", rw->file, "image file to write (not changed)")->required();
  verb->add_option("--auto-id", rw->autoId, "add this to ID1 after each pager written (0-9999)")
      ->check(CLI::Range(0, 9999))
      ->capture_default_str();
  verb->add_option("--count", rw->count, "stop after this many pagers (0: until Ctrl+C)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  verb->add_option("--log", rw->log, "append one CSV line per pass to this file");
  AddLinkOptions(verb, *args);
  verb->callback([&exitCode, args, rw] { exitCode = Rewrite(*args, *rw); });
}

void AddPorts(CLI::App& app, int& exitCode) {
  auto* verb = app.add_subcommand("ports", "List this machine's parallel ports and whether they can be used");
  verb->callback([&exitCode] {
    const auto ports = ListParports();
    if (ports.empty()) {
      std::printf(
          "No parallel port: the kernel lists none under /proc/sys/dev/parport.\n"
          "Where the machine has one, load its drivers (modprobe parport_pc ppdev).\n"
          "The virtual pager is always there: --port %s.\n",
          VirtualClockPortNames().c_str());
    }
    for (const ParportInfo& p : ports) {
      char base[16] = "?";
      if (p.base >= 0) std::snprintf(base, sizeof base, "0x%03X", static_cast<unsigned>(p.base));
      std::printf("%-14s base %-6s %-5s %s%s\n", p.device.c_str(), base, p.lpt.empty() ? "-" : p.lpt.c_str(),
                  p.usable ? "usable" : "not usable: ", p.usable ? "" : p.problem.c_str());
    }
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
