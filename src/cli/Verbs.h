// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's verbs, grouped by what they work on.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace zelpaq::cli {

// Exit codes of zelpaq-cli.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the pager operation failed, or `diff` or `verify` found differences
constexpr int kExitUsage = 2;   // bad usage or bad input
constexpr int kExitPort = 3;    // the port cannot be used
// 128 + N: pager work stopped at once by signal N (Interrupts.h)

// A verb's outcome when it is not a plain success: printed on stderr, then
// exit. Other errors a verb lets pass are mapped to one in main.cpp (ExitFor).
struct Exit {
  int code;
  std::string message;
};

// For options that name a file: an empty name is refused, never taken as none.
inline CLI::Validator NamesAFile() {
  return CLI::Validator(
      [](std::string& value) { return value.empty() ? std::string("an empty name names no file") : std::string(); },
      "");
}

// For options that name a file written as the work goes on (a trace, a log):
// `-` is refused too, since standard output is not offered for them and a
// file named `-` in the working folder would surprise; ./- names one.
inline CLI::Validator NamesAnOutputFile(const std::string& what) {
  return CLI::Validator(
      [what](std::string& value) {
        if (value.empty()) return std::string("an empty name names no file");
        if (value == "-") return "- is no stream here: " + what + " goes to a file (./- for a file named -)";
        return std::string();
      },
      "");
}

// new, show, set, diff, keys
void AddImageVerbs(CLI::App& app, int& exitCode);
// read, write, verify, rewrite, ports
void AddPagerVerbs(CLI::App& app, int& exitCode);
// backups
void AddBackupVerbs(CLI::App& app, int& exitCode);

}  // namespace zelpaq::cli
