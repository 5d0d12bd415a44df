// SPDX-License-Identifier: GPL-3.0-or-later
// Whole numbers on the command line: always decimal, as people write them.
// Leading zeros mean nothing ("0010" is ten, not an octal eight), and a
// number out of range is refused in words ("--count must be 0 or more").
#pragma once

#include <CLI/CLI.hpp>

#include <climits>
#include <string>

namespace zelpaq::cli {

// Adds `name` to `verb` as an option taking a decimal whole number from `min`
// to `max` into `target`; other text is refused as a usage error (exit 2).
CLI::Option* AddNumberOption(CLI::App* verb, const std::string& name, int& target, int min, int max,
                             const std::string& help);

// The value of `text` as a decimal number from `min` to `max`; throws
// CLI::ValidationError with a message that names `name` and the range.
int ParseNumber(const std::string& name, const std::string& text, int min, int max);

}  // namespace zelpaq::cli
