// SPDX-License-Identifier: GPL-3.0-or-later
// ports: the machine's ports and whether they can be used.
#include <iostream>
#include <memory>

#include "PagerVerbs.h"
#include "PortsReport.h"
#include "Verbs.h"

namespace zelpaq::cli {

void AddPortsVerb(CLI::App& app, int& exitCode) {
  auto* verb = app.add_subcommand(
      "ports", "List this machine's parallel ports, FTDI adapters and GPIO chips and whether they can be used");
  auto json = std::make_shared<bool>(false);
  verb->add_flag("--json", *json,
                 "One JSON array: each device's kind, port, its own fields (a parallel port's device, base, lpt "
                 "and holders; an adapter's device, serial, vid and pid; a GPIO chip's device, label and lines), "
                 "usable and problem");
  verb->callback([&exitCode, json] {
    std::cout << PortsReport({}, *json);
    exitCode = kExitOk;
  });
}

}  // namespace zelpaq::cli
