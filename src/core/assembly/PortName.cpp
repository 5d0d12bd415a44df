// SPDX-License-Identifier: GPL-3.0-or-later
#include "assembly/PortName.h"

#include "assembly/PortKinds.h"

namespace zelpaq {

PortName ParsePortName(std::string_view text) {
  for (const PortKind& kind : PortKinds()) {
    PortName name;
    if (kind.parse(text, name)) {
      name.kind = &kind;
      return name;
    }
  }
  throw PortNameError("unknown port '" + std::string(text) + "': use " + PortNamesList());
}

std::optional<PortName> TryParsePortName(std::string_view text) {
  try {
    return ParsePortName(text);
  } catch (const PortNameError&) {
    return std::nullopt;
  }
}

}  // namespace zelpaq
