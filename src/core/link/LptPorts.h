// SPDX-License-Identifier: GPL-3.0-or-later
// The PC's three standard parallel ports, by the names DOS gave them.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zelpaq {

struct LptPort {
  std::string_view name;  // "lpt1"
  int base;               // its I/O base address, 0x378
};

inline constexpr std::array<LptPort, 3> kLptPorts{{{"lpt1", 0x378}, {"lpt2", 0x278}, {"lpt3", 0x3BC}}};

// "lpt1" for 0x378, "lpt2" for 0x278, "lpt3" for 0x3BC, else "".
inline std::string LptName(int base) {
  for (const LptPort& lpt : kLptPorts)
    if (lpt.base == base) return std::string(lpt.name);
  return "";
}

}  // namespace zelpaq
