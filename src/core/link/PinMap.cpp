// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PinMap.h"

#include <cctype>
#include <stdexcept>

#include "link/Lines.h"

namespace zelpaq {
namespace {

constexpr std::array<std::string_view, kSignalCount> kNames{"power",    "reset",    "sdata_out",
                                                            "sclk_out", "sdata_in", "sclk_in"};
constexpr std::array<std::uint8_t, kSignalCount> kBits{lines::kPower, lines::kReset, lines::kSdata,
                                                       lines::kSclk,  lines::kSdata, lines::kSclk};

Signal SignalAt(std::size_t i) { return static_cast<Signal>(i); }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::string_view SignalName(Signal signal) { return kNames[static_cast<std::size_t>(signal)]; }

std::uint8_t SignalRegisterBit(Signal signal) { return kBits[static_cast<std::size_t>(signal)]; }

bool IsOutput(Signal signal) { return signal != Signal::SdataIn && signal != Signal::SclkIn; }

std::uint64_t PinMap::PinsFor(std::uint8_t dataRegister) const {
  std::uint64_t levels = 0;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (IsOutput(SignalAt(i)) && (dataRegister & kBits[i]) != 0) levels |= std::uint64_t{1} << pins[i];
  }
  return levels;
}

std::uint64_t PinMap::OutputPins() const {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (IsOutput(SignalAt(i))) mask |= std::uint64_t{1} << pins[i];
  }
  return mask;
}

std::uint8_t PinMap::StatusBitsFrom(std::uint64_t pinLevels) const {
  std::uint8_t status = 0;
  for (Signal s : {Signal::SdataIn, Signal::SclkIn}) {
    if ((pinLevels >> pin(s)) & 1) status |= SignalRegisterBit(s);
  }
  return status;
}

void ParsePinMap(std::string_view text, const std::function<std::optional<int>(std::string_view)>& pinNumber,
                 PinMap& map) {
  std::array<bool, kSignalCount> named{};
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) {
      throw std::invalid_argument("pins: '" + std::string(item) + "' is not SIGNAL:PIN, e.g. power:D0");
    }
    const std::string_view signal = item.substr(0, colon);
    const std::string_view pin = item.substr(colon + 1);
    std::size_t index = kSignalCount;
    for (std::size_t i = 0; i < kSignalCount; ++i) {
      if (SameNoCase(signal, kNames[i])) index = i;
    }
    if (index == kSignalCount) {
      throw std::invalid_argument("pins: no signal '" + std::string(signal) +
                                  "'; the signals are power, reset, sdata_out, sclk_out, sdata_in and sclk_in");
    }
    if (named[index]) throw std::invalid_argument("pins: " + std::string(kNames[index]) + " is given twice");
    const std::optional<int> number = pinNumber(pin);
    if (!number) throw std::invalid_argument("pins: no pin '" + std::string(pin) + "' on this adapter");
    named[index] = true;
    map.pins[index] = *number;
  }
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    for (std::size_t j = i + 1; j < kSignalCount; ++j) {
      if (map.pins[i] == map.pins[j]) {
        throw std::invalid_argument("pins: " + std::string(kNames[i]) + " and " + std::string(kNames[j]) +
                                    " are on one pin; each signal needs a pin of its own");
      }
    }
  }
}

std::string PinMapText(const PinMap& map, const std::function<std::string(int)>& pinName) {
  std::string text;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    text += (i ? "," : "") + std::string(kNames[i]) + ":" + pinName(map.pins[i]);
  }
  return text;
}

}  // namespace zelpaq
