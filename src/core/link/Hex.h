// SPDX-License-Identifier: GPL-3.0-or-later
// Addresses in messages and names: 0x378, 0x3BC.
#pragma once

#include <cstdio>
#include <string>

namespace zelpaq {

inline std::string Hex(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

}  // namespace zelpaq
