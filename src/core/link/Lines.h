// SPDX-License-Identifier: GPL-3.0-or-later
// The cable's lines as the registers show them: the PC drives power, reset,
// Sdata and Sclk through the data register and reads Sdata and Sclk back
// through the status register, on the same bits.
#pragma once

#include <cstdint>

namespace zelpaq::lines {

constexpr std::uint8_t kPower = 0x01;  // data bit 0
constexpr std::uint8_t kReset = 0x02;  // data bit 1
constexpr std::uint8_t kSdata = 0x10;  // data bit 4 out, status bit 4 in
constexpr std::uint8_t kSclk = 0x20;   // data bit 5 out, status bit 5 in
constexpr std::uint8_t kIdle = 0xFC;   // power off, both lines released

}  // namespace zelpaq::lines
