// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace zelpaq {

// The status texts every pager operation ends with, as the pager tools have
// always shown them (spelling included). Indexes are StatusIndex values.
extern const std::array<const char*, 16> StatusMessages;

namespace status {
constexpr int kReadStart = 0;
constexpr int kWriteStart = 1;
constexpr int kPowerOnFail = 2;
constexpr int kCommandError = 3;
constexpr int kReadError = 4;
constexpr int kWriteError = 5;
constexpr int kChecksumError = 6;
constexpr int kReadDone = 7;
constexpr int kWriteDone = 8;
constexpr int kPasswordError = 9;
constexpr int kRepeatStart = 14;
constexpr int kVerify = 15;
}  // namespace status

}  // namespace zelpaq
