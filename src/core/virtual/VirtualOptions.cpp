#include "virtual/VirtualOptions.h"

#include <charconv>
#include <stdexcept>

namespace zelpaq {

namespace {

[[noreturn]] void Refuse(std::string_view option, std::string_view why) {
  throw std::invalid_argument("virtual pager option '" + std::string(option) + "': " +
                              std::string(why));
}

int ParseNumber(std::string_view option, std::string_view text, int base, int max) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < 0 ||
      value > max) {
    Refuse(option, "expects a number from 0 to " + std::to_string(max));
  }
  return value;
}

}  // namespace

ProtocolConfig VirtualOptions::protocolConfig() const {
  ProtocolConfig config;
  config.password = PackPasswordBcd(password);
  config.answer = answer.value_or(layout == Layout::Legacy ? std::uint8_t{0x41} : std::uint8_t{0x51});
  config.dropAfter = dropAfter;
  config.swapChecksum = swapChecksum;
  config.badStore = badStore;
  config.ignoreClosing = ignoreClosing;
  return config;
}

VirtualOptions ParseVirtualOptions(std::string_view text) {
  VirtualOptions options;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view option = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const std::size_t eq = option.find('=');
    const std::string_view key = option.substr(0, eq);
    const bool hasValue = eq != std::string_view::npos;
    const std::string_view value = hasValue ? option.substr(eq + 1) : std::string_view{};

    auto flag = [&](bool& target) {
      if (hasValue) Refuse(option, "takes no value");
      target = true;
    };
    auto needValue = [&] {
      if (!hasValue || value.empty()) Refuse(option, "needs a value");
    };

    if (key == "memory") {
      needValue();
      options.memoryPath = std::string(value);
    } else if (key == "layout") {
      if (value == "current") {
        options.layout = Layout::Current;
      } else if (value == "legacy") {
        options.layout = Layout::Legacy;
      } else {
        Refuse(option, "expects layout=current or layout=legacy");
      }
    } else if (key == "answer") {
      needValue();
      const bool hex = value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
      options.answer =
          static_cast<std::uint8_t>(ParseNumber(option, hex ? value.substr(2) : value, hex ? 16 : 10, 255));
    } else if (key == "password") {
      needValue();
      const auto digits = NormalizeFourDigits(value);
      if (!digits) Refuse(option, "expects up to four digits");
      options.password = *digits;
    } else if (key == "absent") {
      flag(options.absent);
    } else if (key == "drop-after") {
      needValue();
      options.dropAfter = ParseNumber(option, value, 10, 1'000'000);
    } else if (key == "swap-checksum") {
      flag(options.swapChecksum);
    } else if (key == "bad-store") {
      needValue();
      options.badStore = ParseNumber(option, value, 10, static_cast<int>(kImageSize) - 1);
    } else if (key == "ignore-closing") {
      flag(options.ignoreClosing);
    } else {
      Refuse(option,
             "unknown option (known: memory=FILE, layout=current|legacy, answer=0xNN, "
             "password=NNNN, absent, drop-after=N, swap-checksum, bad-store=K, ignore-closing)");
    }
  }
  return options;
}

PagerImage FreshPagerMemory(Layout layout) {
  const PagerImage fresh = NewImage();
  return layout == Layout::Legacy ? ToLegacyLayout(fresh) : fresh;
}

}  // namespace zelpaq
