// SPDX-License-Identifier: GPL-3.0-or-later
// The verbs that talk to a pager, one file each; AddPagerVerbs (Verbs.h)
// adds them all.
#pragma once

#include <CLI/CLI.hpp>

namespace zelpaq::cli {

void AddReadVerb(CLI::App& app, int& exitCode);
void AddWriteVerb(CLI::App& app, int& exitCode);
void AddVerifyVerb(CLI::App& app, int& exitCode);
void AddRewriteVerb(CLI::App& app, int& exitCode);
void AddPortsVerb(CLI::App& app, int& exitCode);

}  // namespace zelpaq::cli
