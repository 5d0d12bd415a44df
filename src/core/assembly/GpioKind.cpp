// SPDX-License-Identifier: GPL-3.0-or-later
#include "assembly/GpioKind.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "image/NoCase.h"
#include "link/GpioPort.h"

namespace zelpaq {
namespace {

constexpr std::string_view kPrefix = "gpio:";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "power=17,sclk_in=GPIO25": each signal named moves to that line, by offset
// (digits) or by name; the others keep the line they had.
void ParseLines(std::string_view text, GpioLines& lines, const std::string& port) {
  std::array<bool, kSignalCount> named{};
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
      throw PortNameError(port + "'" + std::string(item) + "' is not SIGNAL=LINE, e.g. power=17 or power=GPIO17");
    }
    const std::string_view signal = item.substr(0, equals);
    const std::string_view line = item.substr(equals + 1);
    std::size_t index = kSignalCount;
    for (std::size_t i = 0; i < kSignalCount; ++i) {
      if (EqualsNoCase(signal, SignalName(static_cast<Signal>(i)))) index = i;
    }
    if (index == kSignalCount) {
      throw PortNameError(port + "no signal '" + std::string(signal) +
                          "'; the signals are power, reset, sdata_out, sclk_out, sdata_in and sclk_in");
    }
    const std::string signalName(SignalName(static_cast<Signal>(index)));
    if (named[index]) throw PortNameError(port + signalName + " is given twice");
    if (line.empty()) throw PortNameError(port + signalName + "= needs a line: its offset on the chip or its name");
    named[index] = true;
    if (!std::all_of(line.begin(), line.end(), IsDigit)) {
      lines[index] = GpioLine{.name = std::string(line)};
      continue;
    }
    int offset = 0;
    if (std::from_chars(line.data(), line.data() + line.size(), offset).ec != std::errc{}) {
      throw PortNameError(port + signalName + "=" + std::string(line) + ": no chip has a line that far");
    }
    lines[index] = GpioLine{.offset = offset};
  }
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    for (std::size_t j = i + 1; j < kSignalCount; ++j) {
      if (lines[i] == lines[j]) {
        throw PortNameError(port + std::string(SignalName(static_cast<Signal>(i))) + " and " +
                            std::string(SignalName(static_cast<Signal>(j))) + " are both on line " + lines[i].text() +
                            "; each signal needs a line of its own");
      }
    }
  }
}

bool ParseGpio(std::string_view text, PortName& name) {
  if (!EqualsNoCase(text, "gpio") && !StartsWithNoCase(text, kPrefix)) return false;
  const std::string port = "port '" + std::string(text) + "': ";
  const std::string_view rest = text.size() > kPrefix.size() ? text.substr(kPrefix.size()) : std::string_view{};
  const std::size_t comma = rest.find(',');
  const std::string_view chip = rest.substr(0, comma);
  if (chip.empty()) {
    throw PortNameError(port + "name the GPIO chip, e.g. gpio:gpiochip0 (zelpaq-cli ports lists this machine's chips)");
  }
  name.gpio = GpioAddress{.chip = std::string(chip), .lines = DefaultGpioLines()};
  if (comma != std::string_view::npos) ParseLines(rest.substr(comma + 1), name.gpio.lines, port);
  // The wiring is part of what names the port: a menu item of the chip
  // (the default wiring) is not the same port as one with other lines.
  name.device = "gpio:" + name.gpio.chip;
  if (name.gpio.lines != DefaultGpioLines()) name.device += "," + GpioLinesText(name.gpio.lines);
  return true;
}

BackEnd BuildGpio(const PortName& name, Clock&) {
  return {.device = std::make_unique<GpioPort>(name.gpio, name.base),
          .description = "GPIO chip " + name.gpio.chip + " (" + GpioLinesText(name.gpio.lines) + ")"};
}

// The chip of this machine that `chip` names as libgpiod's lookup takes it:
// a number, a name, a path or a label.
std::optional<GpioChipInfo> FindChip(const DeviceLookup& lookup, const std::string& chip) {
  const bool number = !chip.empty() && std::all_of(chip.begin(), chip.end(), IsDigit);
  for (const GpioChipInfo& info : ListGpioChips(lookup.gpio)) {
    if ((number && info.name == "gpiochip" + chip) || info.name == chip || info.path == chip ||
        (!info.label.empty() && info.label == chip)) {
      return info;
    }
  }
  return std::nullopt;
}

std::string ChipLine(const GpioChipInfo& chip) {
  return "gpio:" + chip.name + "  " + (chip.label.empty() ? std::string("(no label)") : chip.label) + "  " +
         (chip.usable ? std::to_string(chip.lines) + " lines" : std::string("?"));
}

std::vector<PortDevice> GpioDevices(const DeviceLookup& lookup) {
  std::vector<PortDevice> devices;
  for (const GpioChipInfo& chip : ListGpioChips(lookup.gpio)) {
    PortDevice device{.port = "gpio:" + chip.name,
                      .line = ChipLine(chip) + "  " + (chip.usable ? "usable" : "not usable: " + chip.problem),
                      .usable = chip.usable,
                      .problem = chip.problem};
    device.facts = {{"device", chip.path},
                    {"label", chip.usable ? PortDevice::Value(chip.label) : PortDevice::Value()},
                    {"lines", chip.usable ? PortDevice::Value(long{chip.lines}) : PortDevice::Value()}};
    devices.push_back(std::move(device));
  }
  return devices;
}

std::vector<PortChoice> MachineGpios(const DeviceLookup& lookup) {
  std::vector<PortChoice> choices;
  for (const GpioChipInfo& chip : ListGpioChips(lookup.gpio)) {
    std::string id = "PortGpio_";
    for (char c : chip.name) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    choices.push_back({.port = "gpio:" + chip.name,
                       .id = id,
                       .caption = "GPIO " + chip.name + (chip.label.empty() ? "" : " (" + chip.label + ")"),
                       .hint = "Use GPIO Chip " + chip.name + ", Raspberry Pi Wiring"});
  }
  return choices;
}

std::string WhereGpio(const PortName& name, const DeviceLookup& lookup) {
  const std::string lines = GpioLinesText(name.gpio.lines);
  const std::optional<GpioChipInfo> chip = FindChip(lookup, name.gpio.chip);
  if (!chip) return "GPIO chip " + name.gpio.chip + ", " + lines + ": not on this machine";
  return "GPIO chip " + chip->name + (chip->label.empty() ? "" : " (" + chip->label + ")") + ", " + lines;
}

// One key per chip, whichever way it is named; a chip not found keeps the
// name as given.
std::string RestGpio(const PortName& name, const DeviceLookup& lookup) {
  std::string chip = name.gpio.chip;
  if (const std::optional<GpioChipInfo> found = FindChip(lookup, chip)) chip = found->name;
  std::string key = "gpio-";
  for (char c : chip) key += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
  return key;
}

}  // namespace

PortKind GpioKind() {
  return {.id = "gpio",
          .pattern = "gpio:CHIP[,SIGNAL=LINE,...]",
          .description =
              "lines of a Linux GPIO chip (libgpiod); wiring power=17, reset=27, sdata_out=22, "
              "sclk_out=23, sdata_in=24, sclk_in=25 (the Raspberry Pi header) unless SIGNAL=LINE says "
              "otherwise, LINE an offset or a line's name",
          .parse = ParseGpio,
          .build = BuildGpio,
          .machineChoices = MachineGpios,
          .where = WhereGpio,
          .devices = GpioDevices,
          .noDevices = "No GPIO chip: none under /dev (gpiochipN).",
          .restKey = RestGpio};
}

}  // namespace zelpaq
