// SPDX-License-Identifier: GPL-3.0-or-later
// The row of PortKinds() for the lines of a Linux GPIO chip:
// gpio:CHIP[,SIGNAL=LINE,...].
#pragma once

#include "assembly/PortKinds.h"

namespace zelpaq {

PortKind GpioKind();

}  // namespace zelpaq
