// SPDX-License-Identifier: GPL-3.0-or-later
#include "Reporting.h"

#include <cstdarg>
#include <cstring>
#include <iostream>
#include <memory>

#include "Verbs.h"

namespace zelpaq::cli {

namespace {

std::unique_ptr<JsonOutcome>& Current() {
  static std::unique_ptr<JsonOutcome> current;
  return current;
}

}  // namespace

void AddReportOptions(CLI::App* verb, ReportArgs& args) {
  auto* quiet = verb->add_flag("-q,--quiet", args.quiet, "print only the outcome line and errors");
  auto* verbose = verb->add_flag("--verbose", args.verbose, "also print each step's text on stderr as it changes");
  verb->add_flag("--json", args.json,
                 "print the outcome as one JSON object on stdout (outcome, exit, exit_meaning, error, id1, "
                 "layout, ...)");
  quiet->excludes(verbose);
}

void Report::info(const char* format, ...) const {
  if (args_.quiet || args_.json) return;
  va_list list;
  va_start(list, format);
  std::vfprintf(stream_, format, list);
  va_end(list);
  std::fputc('\n', stream_);
  std::fflush(stream_);
}

void Report::outcome(const std::string& text) const {
  if (JsonOutcome* json = JsonOutcome::Active()) json->setOutcome(text);
  if (args_.json) return;
  std::fprintf(stream_, "%s\n", text.c_str());
  std::fflush(stream_);
}

std::string ExitMeaning(int code) {
  switch (code) {
    case kExitOk:
      return "success";
    case kExitFailed:
      return "failed: the pager operation failed, the images differ (diff, verify), or an output could not be written "
             "(the result, a trace, a log)";
    case kExitUsage:
      return "bad usage or input";
    case kExitPort:
      return "the port cannot be used";
    default:
      break;
  }
  if (code > 128) {
    const char* name = ::sigabbrev_np(code - 128);
    return std::string("stopped by ") +
           (name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(code - 128));
  }
  return "exit code " + std::to_string(code);
}

JsonOutcome& JsonOutcome::Start(const std::string& verb) {
  Current() = std::make_unique<JsonOutcome>();
  Current()->verb_ = verb;
  return *Current();
}

JsonOutcome* JsonOutcome::Active() { return Current().get(); }

nlohmann::ordered_json JsonOutcome::object(int exitCode, const std::string& error) const {
  nlohmann::ordered_json object = {
      {"verb", verb_},
      {"outcome", outcome_},
      {"exit", exitCode},
      {"exit_meaning", ExitMeaning(exitCode)},
      {"error", error.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(error)}};
  for (const auto& [key, value] : details_.items()) object[key] = value;
  return object;
}

void PrintJsonOutcome(int exitCode, const std::string& error) {
  const JsonOutcome* json = JsonOutcome::Active();
  if (json == nullptr) return;
  // A file name need not be UTF-8; JSON must be.
  std::cout << json->object(exitCode, error).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << "\n";
}

}  // namespace zelpaq::cli
