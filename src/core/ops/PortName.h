// A --port value taken apart: which back-end, which base address, and for the
// virtual pager its options. Nothing is opened here.
#pragma once

#include <string>
#include <string_view>

#include "virtual/VirtualOptions.h"

namespace zelpaq {

struct PortName {
  enum class Kind { Ppdev, Raw, Virtual };
  Kind kind = Kind::Ppdev;
  int base = 0x378;          // PortBase the operations use
  std::string device;        // a /dev/parportN named directly; empty: found from the base
  VirtualOptions virtualOptions;
};

// Throws PortNameError (ops/Link.h) for a name or option it cannot use.
PortName ParsePortName(std::string_view text);

}  // namespace zelpaq
