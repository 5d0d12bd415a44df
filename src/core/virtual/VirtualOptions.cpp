// SPDX-License-Identifier: GPL-3.0-or-later
#include "virtual/VirtualOptions.h"

#include "image/NoCase.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace zelpaq {

namespace {

constexpr std::uint8_t kLegacyAnswer = 0x41;  // what layout=legacy answers

// Option names and their word values are taken in any letter case; a file
// name (memory=) keeps its own.

[[noreturn]] void Refuse(std::string_view option, std::string_view why) {
  throw std::invalid_argument("virtual pager option '" + std::string(option) + "': " + std::string(why));
}

// One option as given: "key" or "key=value".
struct Option {
  std::string_view text;
  std::string_view value;
  bool hasValue = false;

  [[noreturn]] void refuse(std::string_view why) const { Refuse(text, why); }
  std::string_view needValue() const {
    if (!hasValue || value.empty()) refuse("needs a value");
    return value;
  }
  bool flag() const {
    if (hasValue) refuse("takes no value");
    return true;
  }
  int number(int max) const { return number(needValue(), 10, max); }
  int number(std::string_view digits, int base, int max) const {
    int result = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), result, base);
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || result < 0 || result > max) {
      refuse("expects a number from 0 to " + std::to_string(max));
    }
    return result;
  }
};

struct Parsed {
  VirtualOptions options;
  std::string answerText;  // the answer= option as given; empty when not
  bool layoutGiven = false;
};

// One row per option: its key, how the list of known options shows it, and
// what it sets. A new fault of the virtual pager is a field of ProtocolConfig
// or WireFaults and a row here.
struct OptionRow {
  std::string_view key;
  std::string_view usage;
  void (*apply)(const Option& option, Parsed& parsed);
};

constexpr OptionRow kOptions[] = {
    {"memory", "memory=FILE",
     [](const Option& o, Parsed& p) {
       // Read and written back: no standard stream can be the memory, and a
       // file named `-` in the working folder would surprise (./- names one).
       if (o.needValue() == "-") o.refuse("the memory is a file, - is no stream here (./- for a file named -)");
       p.options.memoryPath = std::string(o.value);
     }},
    {"layout", "layout=current|legacy",
     [](const Option& o, Parsed& p) {
       if (EqualsNoCase(o.value, "current")) {
         p.options.layout = Layout::Current;
       } else if (EqualsNoCase(o.value, "legacy")) {
         p.options.layout = Layout::Legacy;
       } else {
         o.refuse("expects layout=current or layout=legacy");
       }
       p.layoutGiven = true;
     }},
    {"answer", "answer=0xNN",
     [](const Option& o, Parsed& p) {
       const std::string_view v = o.needValue();
       const bool hex = v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X');
       p.options.protocol.answer = static_cast<std::uint8_t>(o.number(hex ? v.substr(2) : v, hex ? 16 : 10, 255));
       p.answerText = o.text;
     }},
    {"password", "password=NNNN",
     [](const Option& o, Parsed& p) {
       const auto digits = NormalizeFourDigits(o.needValue());
       if (!digits) o.refuse("expects up to four digits");
       p.options.protocol.password = PackPasswordBcd(*digits);
     }},
    {"timing", "timing=strict|lenient",
     [](const Option& o, Parsed& p) {
       if (EqualsNoCase(o.value, "strict")) {
         p.options.strict = true;
       } else if (EqualsNoCase(o.value, "lenient")) {
         p.options.strict = false;
       } else {
         o.refuse("expects timing=strict or timing=lenient");
       }
     }},
    {"absent", "absent", [](const Option& o, Parsed& p) { p.options.wire.absent = o.flag(); }},
    {"drop-after", "drop-after=N",
     [](const Option& o, Parsed& p) { p.options.wire.stopAfterBytes = o.number(1'000'000); }},
    {"swap-checksum", "swap-checksum", [](const Option& o, Parsed& p) { p.options.protocol.swapChecksum = o.flag(); }},
    {"bad-store", "bad-store=K",
     [](const Option& o, Parsed& p) { p.options.protocol.badStore = o.number(static_cast<int>(kImageSize) - 1); }},
    {"ignore-closing", "ignore-closing",
     [](const Option& o, Parsed& p) { p.options.protocol.ignoreClosing = o.flag(); }},
    {"flip", "flip=K", [](const Option& o, Parsed& p) { p.options.wire.flipByte = o.number(1'000'000); }},
};

std::string KnownOptions() {
  std::string known;
  for (const OptionRow& row : kOptions) known += (known.empty() ? "" : ", ") + std::string(row.usage);
  return known;
}

}  // namespace

VirtualOptions ParseVirtualOptions(std::string_view text) {
  Parsed parsed;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view given = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const std::size_t eq = given.find('=');
    const bool hasValue = eq != std::string_view::npos;
    const Option option{given, hasValue ? given.substr(eq + 1) : std::string_view{}, hasValue};
    const std::string_view key = given.substr(0, eq);

    const OptionRow* row = nullptr;
    for (const OptionRow& each : kOptions) {
      if (EqualsNoCase(each.key, key)) row = &each;
    }
    if (row == nullptr) option.refuse("unknown option (known: " + KnownOptions() + ")");
    row->apply(option, parsed);
  }
  VirtualOptions& options = parsed.options;
  if (parsed.answerText.empty()) {
    options.protocol.answer = options.layout == Layout::Legacy ? kLegacyAnswer : answers::kCurrent;
  } else if (options.protocol.answer != answers::kRefused) {
    // A pager's answer tells the layout it keeps its record in: the two
    // cannot disagree.
    const Layout told = LayoutFromAnswer(options.protocol.answer);
    if (parsed.layoutGiven && options.layout != told) {
      Refuse(parsed.answerText, std::string("a pager with that answer keeps the ") +
                                    (told == Layout::Legacy ? "legacy" : "current") +
                                    " layout, not the one layout= names");
    }
    options.layout = told;
  }
  return options;
}

PagerImage FreshPagerMemory(Layout layout) {
  const PagerImage fresh = NewImage();
  return layout == Layout::Legacy ? ToLegacyLayout(fresh) : fresh;
}

}  // namespace zelpaq
