// SPDX-License-Identifier: GPL-3.0-or-later
// The link a pager verb works through: its options, the open port with the
// password and the host that draws progress, the rest between operations on
// one port, and what the link itself has to report (its trace, its remark).
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ConsoleHost.h"
#include "ImageFiles.h"
#include "Interrupts.h"
#include "Reporting.h"
#include "assembly/Link.h"
#include "image/EntryRules.h"
#include "ops/CoolDown.h"
#include "ops/PagerOperations.h"

namespace zelpaq::cli {

struct LinkArgs {
  std::string port = LinkOptions{}.port;
  std::string password;
  bool passwordGiven = false;  // otherwise from the environment, else the default
  std::string trace;
  bool fast = false;
  ReportArgs report;
};

// --port, --password, --trace and --fast.
void AddLinkOptions(CLI::App* verb, LinkArgs& args);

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

// Errors end the verb through main's one mapping to an exit code (the port
// already idle: the operations leave it so on every way out).
// `statusLine`: a production run's status line goes to stdout, which is a
// terminal; otherwise the progress bar goes to stderr when that is one.
// --quiet draws nothing, --verbose prints each step's text on stderr.
Session OpenSession(const LinkArgs& args, bool statusLine = false);

// The files the link writes, the line trace and the virtual pager's memory,
// with the command's own files: checked for overlaps before any is opened.
void RefuseLinkOverlaps(const LinkArgs& args, std::vector<FileUse> uses);

// Before an operation: what remains of the last one's rest on this port, as
// the window waits it out after each Read and Write. A Ctrl+C ends the wait,
// and the operation then stops at once.
void RestBefore(Session& session);
// After it, failed or not: the rest starts.
void RestAfter(Session& session, const CoolDown& coolDown);

// A trace that could not be written is said once, on stderr, as soon as a
// production run's pass is over (the run goes on: the trace only watches it).
void ReportTrace(Session& session);
// How the port drives the cable, where the user should know it (a GPIO chip
// that would not drive open-drain), said once on stderr unless --quiet.
void ReportRemark(Session& session);

// Runs pager work with the signals turned into a stop (see Interrupts.h), then
// clears the progress bar so that the outcome starts on a clean line.
template <typename Work>
auto OnPager(Session& session, InterruptScope::FirstCtrlC mode, Work&& work) {
  auto result = [&] {
    InterruptScope interrupts(session.link->stop(), mode);
    auto done = work();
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
std::optional<std::string> TraceIncomplete(const Session& session);

}  // namespace zelpaq::cli
