// SPDX-License-Identifier: GPL-3.0-or-later
// Comparisons that ignore letter case, for the names a user types (port kinds,
// virtual-pager options and their words); file names keep their own case.
#pragma once

#include <cctype>
#include <string_view>

namespace zelpaq {

inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

}  // namespace zelpaq
