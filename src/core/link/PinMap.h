// SPDX-License-Identifier: GPL-3.0-or-later
// The cable's six signals and the wiring of a bit-bang adapter as data: which
// of its pins carries which signal. The parallel port's register view
// (Lines.h) is one wiring of the same signals; an adapter that only sets and
// reads pins (a USB chip's data bus, a GPIO chip's lines) gets the data
// register's output bits and gives the status register's input bits through
// its PinMap.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelpaq {

// The PC's four outputs (0 pulls the line low, 1 releases it: for power and
// reset, 1 is on) and the two line levels it reads.
enum class Signal { Power, Reset, SdataOut, SclkOut, SdataIn, SclkIn };
inline constexpr std::size_t kSignalCount = 6;

// "power", "reset", "sdata_out", "sclk_out", "sdata_in", "sclk_in".
std::string_view SignalName(Signal signal);
// The signal's bit in the data register (outputs) or status register (inputs).
std::uint8_t SignalRegisterBit(Signal signal);
bool IsOutput(Signal signal);

// Pin numbers on the adapter, one per signal, each pin at most once.
struct PinMap {
  std::array<int, kSignalCount> pins{};

  int pin(Signal s) const { return pins[static_cast<std::size_t>(s)]; }
  // The adapter's pin levels for a data-register value: each output signal's
  // bit on its pin; pins of no output are 0.
  std::uint64_t PinsFor(std::uint8_t dataRegister) const;
  // The pins that are outputs.
  std::uint64_t OutputPins() const;
  // The status register's Sdata and Sclk bits (4, 5) from the pin levels.
  std::uint8_t StatusBitsFrom(std::uint64_t pinLevels) const;
};

// Reads "power:D0,reset:D1,..." onto `map` (signals not named keep their pin).
// `pinNumber` reads one pin's name ("D3" -> 3) and gives none for a name it
// does not know. Throws std::invalid_argument naming the fault: an unknown
// signal or pin, a signal named twice, two signals on one pin.
void ParsePinMap(std::string_view text, const std::function<std::optional<int>(std::string_view)>& pinNumber,
                 PinMap& map);

// "power:D0,reset:D1,..." for help and descriptions, with `pinName` naming
// each pin number.
std::string PinMapText(const PinMap& map, const std::function<std::string(int)>& pinName);

}  // namespace zelpaq
