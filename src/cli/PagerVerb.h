// SPDX-License-Identifier: GPL-3.0-or-later
// What every pager verb does around its work, once: --json's object started
// before anything can fail, the files checked for overlaps and claimed, the
// port opened, the signals turned into a stop, the rest between operations,
// the trace's fate and the exit code. A verb is its operation and its report.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ImageFiles.h"
#include "Interrupts.h"
#include "LinkSession.h"
#include "Reporting.h"
#include "ops/CoolDown.h"
#include "ops/PagerOperations.h"

namespace zelpaq::cli {

// How a verb ended, as its report says: the exit code and what it has to say
// of a failure beside its outcome line (which main prints).
struct VerbEnd {
  VerbEnd(int exitCode, std::optional<std::string> reason = std::nullopt) : code(exitCode), why(std::move(reason)) {}
  int code;
  std::optional<std::string> why;
};

class PagerVerb {
 public:
  virtual ~PagerVerb() = default;

  // --json: the verb's name and its own members, each at the value it has
  // when nothing could be done, so a script finds them whatever ends the verb.
  virtual std::string Name() const = 0;
  virtual nlohmann::ordered_json JsonMembers() const = 0;
  // Where its lines go: stdout, or stderr when stdout carries an image.
  virtual std::FILE* Lines() const { return stdout; }
  // Its own files, checked with the link's for overlaps before any is opened.
  virtual std::vector<FileUse> Files() const = 0;
  // Claims and loads its files, and refuses what it will not do, before the
  // port is opened; what it claims it holds to its end.
  virtual void Prepare(const Report& report) = 0;
  // A production run on a terminal draws its status line on stdout.
  virtual bool StatusLine() const { return false; }
  // What the first Ctrl+C does to its work.
  virtual InterruptScope::FirstCtrlC FirstCtrlC() const { return InterruptScope::FirstCtrlC::CancelNow; }
  // The port open, before its work starts.
  virtual void Opened(Session& /*session*/, const Report& /*report*/) {}
  // Its work on the pager, the last operation's rest waited out and the
  // signals taken; returns the rest the pager needs after it.
  virtual CoolDown Operate(Session& session) = 0;
  // Says what became of the work, fills --json's members, and tells how the
  // verb ends (it may end it at once with an Exit).
  virtual VerbEnd Finish(Session& session, const Report& report) = 0;
};

// Runs `verb` on the link `args` name; returns its exit code, or throws the
// Exit that ends it (main's one mapping says it): a trace that could not be
// written whole fails a verb that succeeded.
int RunPagerVerb(const LinkArgs& args, PagerVerb& verb);

// The pager's record read with the read operation as it stands, on the open
// session; a legacy record takes the four bytes it lacks from `base`. Every
// verb that reads a pager's record reads it here.
RecordRead ReadPagerRecord(Session& session, const PagerImage& base);

// The last line: the pager's outcome, or that the work was stopped.
std::string OutcomeText(const OperationResult& result);
// A single operation: 0 done, 1 failed at the pager, 128 + N stopped by signal N.
int OperationExitCode(const Session& session, const OperationResult& result, bool ok);

// --read-after, for the verbs that write.
void AddReadAfterOption(CLI::App* verb, bool& readAfter);

const char* LayoutName(Layout layout);
// The layout an answer byte names, for --json: null for no answer (-1) and
// for a refused password (0), which names none.
nlohmann::ordered_json JsonLayout(int answer);
// What the pager told about itself, into the object: the answer byte read
// (-1: none), and ID1 once there is one to tell.
void JsonPager(std::optional<std::uint32_t> id1, int answer);

}  // namespace zelpaq::cli
