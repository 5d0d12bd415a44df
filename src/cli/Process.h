// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line settles about its own process before any verb runs.
#pragma once

#include <string>

namespace zelpaq::cli {

// Refuses a set-user-ID or set-group-ID start: the program writes files the
// user names (traces, logs, images) and would do so with another user's
// rights. Raw port I/O needs root; whoever needs it runs the program as root.
// Returns why the program must not run, or "".
std::string RefuseRaisedPrivileges();

}  // namespace zelpaq::cli
