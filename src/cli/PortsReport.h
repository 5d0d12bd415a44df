// SPDX-License-Identifier: GPL-3.0-or-later
// What `ports` prints: every port kind's devices on this machine (or those
// `lookup` points at), for people or as one JSON array.
#pragma once

#include <string>

#include "assembly/PortKinds.h"

namespace zelpaq::cli {

std::string PortsReport(const DeviceLookup& lookup, bool json);

}  // namespace zelpaq::cli
