// SPDX-License-Identifier: GPL-3.0-or-later
// A --port value taken apart: which kind of port, which base address, and for
// the virtual pager its options. Only the text is read: nothing is opened or
// created here, so a name can be checked long before a link is built on it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "link/FtdiPort.h"
#include "link/GpioPort.h"
#include "link/PinMap.h"
#include "virtual/VirtualOptions.h"

namespace zelpaq {

struct PortKind;

// A port name or option that cannot be understood.
class PortNameError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct PortName {
  const PortKind* kind = nullptr;  // its row in PortKinds() (assembly/PortKinds.h)
  int base = 0x378;                // PortBase the operations use
  std::string device;              // a /dev/parportN named directly; an adapter as named; empty: found from the base
  VirtualOptions virtualOptions;
  FtdiAddress ftdi;  // an FTDI adapter: which one
  PinMap pins;       // a bit-bang adapter's wiring
  GpioAddress gpio;  // a GPIO chip and the line of each signal
};

// Throws PortNameError for a name or option it cannot use.
PortName ParsePortName(std::string_view text);

// The same, without the reason: none for a name ParsePortName refuses.
std::optional<PortName> TryParsePortName(std::string_view text);

}  // namespace zelpaq
