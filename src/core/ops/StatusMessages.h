// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace zelpaq {

// The status an operation shows while it runs and ends with: its index into
// StatusMessages. 10-13 have texts but no operation here ever shows them.
enum class StatusIndex : std::uint8_t {
  kReadStart = 0,
  kWriteStart = 1,
  kPowerOnFail = 2,
  kCommandError = 3,
  kReadError = 4,
  kWriteError = 5,
  kChecksumError = 6,
  kReadDone = 7,
  kWriteDone = 8,
  kPasswordError = 9,
  kRepeatStart = 14,
  kVerify = 15,
};

// The status texts every pager operation ends with, as the pager tools have
// always shown them (spelling included), by index.
extern const std::array<const char*, 16> StatusMessages;

// The text of a status: the one way to it.
const char* StatusText(StatusIndex status);

}  // namespace zelpaq
