// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkSession.h"

#include <unistd.h>

#include <cstdio>

#include "Verbs.h"
#include "assembly/PortKinds.h"

namespace zelpaq::cli {

namespace {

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

}  // namespace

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

Session OpenSession(const LinkArgs& args, bool statusLine) {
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

void RefuseLinkOverlaps(const LinkArgs& args, std::vector<FileUse> uses) {
  uses.push_back({"--trace", args.trace, FileRole::Output});
  uses.push_back({"--port memory=", ParsePortName(args.port).virtualOptions.memoryPath, FileRole::Updated});
  RefuseOverlaps(uses);
}

void RestBefore(Session& session) {
  if (!session.rests || session.rests->remaining(session.restKey) <= Nanos(0)) return;
  session.host->ShowStatus("Letting the pager rest after the last operation on this port...");
  WaitOutCoolDown(session.link->lport(), *session.rests, session.restKey);
}

void RestAfter(Session& session, const CoolDown& coolDown) {
  if (session.rests) session.rests->rest(session.restKey, coolDown.length());
}

void ReportTrace(Session& session) {
  const std::optional<std::string> error = session.link->traceError();
  if (!error || session.traceReported) return;
  session.host->clear();
  std::fprintf(stderr, "zelpaq-cli: --trace: %s\n", error->c_str());
  session.traceReported = true;
}

void ReportRemark(Session& session) {
  const std::string remark = session.link->lport().io().remark();
  if (remark.empty() || session.quiet || session.remarkReported) return;
  std::fprintf(stderr, "zelpaq-cli: %s\n", remark.c_str());
  session.remarkReported = true;
}

std::optional<std::string> TraceIncomplete(const Session& session) {
  const std::optional<std::string> error = session.link->traceError();
  if (!error) return std::nullopt;
  return "--trace: " + *error + "; the trace is incomplete";
}

}  // namespace zelpaq::cli
