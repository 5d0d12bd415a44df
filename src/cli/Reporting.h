// SPDX-License-Identifier: GPL-3.0-or-later
// How the pager verbs report, as the user asks: the usual lines; only the
// outcome line and errors (--quiet); each step's text as well (--verbose); or
// the outcome as one JSON object on stdout, for scripts (--json).
#pragma once

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace zelpaq::cli {

struct ReportArgs {
  bool quiet = false;
  bool verbose = false;
  bool json = false;
};

// Adds -q/--quiet, --verbose and --json to a pager verb.
void AddReportOptions(CLI::App* verb, ReportArgs& args);

// The lines a pager verb prints, on `stream` (stdout, or stderr when stdout
// carries an image).
class Report {
 public:
  Report(const ReportArgs& args, std::FILE* stream) : args_(args), stream_(stream) {}
  // A line that tells what was done ("a.psg written: ..."): not under
  // --quiet, and under --json only in the object.
  void info(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  // The operation's outcome text, the last line: not under --json, which
  // carries it in the object.
  void outcome(const std::string& text) const;
  // --quiet or --json: nothing but the outcome goes on the lines.
  bool quiet() const { return args_.quiet || args_.json; }

 private:
  const ReportArgs& args_;
  std::FILE* stream_;
};

// What each exit code means, for people and scripts: "success", "the pager
// operation failed", ..., and any code above 128 as the signal that stopped
// the work ("stopped by SIGINT").
std::string ExitMeaning(int code);

// The outcome object of a verb given --json. The verb fills it as it goes;
// main prints it once the exit code is known, whatever ended the verb, so a
// script always gets one object: {"verb", "outcome", "exit", "exit_meaning",
// "error", then the verb's own members ("id1", "layout", ...)}.
class JsonOutcome {
 public:
  // Starts the object for `verb`; from now on main prints it.
  static JsonOutcome& Start(const std::string& verb);
  // The object being filled, or nullptr when no verb asked for one.
  static JsonOutcome* Active();

  // The outcome text the operation ended with (null until one is set).
  void setOutcome(const std::string& text) { outcome_ = text; }
  // The verb's own members.
  nlohmann::ordered_json& details() { return details_; }

  // The whole object, with the exit code and, when the verb ended with one,
  // the error message.
  nlohmann::ordered_json object(int exitCode, const std::string& error) const;

 private:
  std::string verb_;
  nlohmann::ordered_json outcome_;
  nlohmann::ordered_json details_ = nlohmann::ordered_json::object();
};

// Prints the active outcome object on stdout, if a verb started one.
void PrintJsonOutcome(int exitCode, const std::string& error);

}  // namespace zelpaq::cli
