#include "ops/PortName.h"

#include <charconv>

#include "ops/Link.h"

namespace zelpaq {

namespace {

constexpr const char* kKnownNames =
    "use lpt1, lpt2, lpt3, /dev/parportN, raw:0xNNN or virtual[:OPTIONS]";

int ParseHexBase(std::string_view text, std::string_view whole) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The three registers must lie inside the 16-bit I/O space.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value <= 0 ||
      value > 0xFFFD) {
    throw PortNameError("port '" + std::string(whole) + "': raw: needs a hexadecimal base address, e.g. raw:0x378");
  }
  return value;
}

}  // namespace

PortName ParsePortName(std::string_view text) {
  PortName name;
  if (text == "lpt1" || text == "lpt2" || text == "lpt3") {
    constexpr int kBases[] = {0x378, 0x278, 0x3BC};
    name.base = kBases[text[3] - '1'];
    return name;
  }
  if (text.starts_with("/dev/parport") && text.size() > 12) {
    name.device = std::string(text);
    return name;
  }
  if (text.starts_with("raw:")) {
    name.kind = PortName::Kind::Raw;
    name.base = ParseHexBase(text.substr(4), text);
    return name;
  }
  if (text == "virtual" || text.starts_with("virtual:")) {
    name.kind = PortName::Kind::Virtual;
    try {
      name.virtualOptions = ParseVirtualOptions(text == "virtual" ? std::string_view{} : text.substr(8));
    } catch (const std::invalid_argument& e) {
      throw PortNameError(e.what());
    }
    return name;
  }
  throw PortNameError("unknown port '" + std::string(text) + "': " + kKnownNames);
}

}  // namespace zelpaq
