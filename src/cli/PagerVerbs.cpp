// SPDX-License-Identifier: GPL-3.0-or-later
// read, write, verify, rewrite, ports: the verbs that talk to a pager, in the order
// the help lists them.
#include "PagerVerbs.h"

#include "Verbs.h"

namespace zelpaq::cli {

void AddPagerVerbs(CLI::App& app, int& exitCode) {
  AddReadVerb(app, exitCode);
  AddWriteVerb(app, exitCode);
  AddVerifyVerb(app, exitCode);
  AddRewriteVerb(app, exitCode);
  AddPortsVerb(app, exitCode);
}

}  // namespace zelpaq::cli
