// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of the programming protocol that carry a meaning of their own, as
// the PC and the pager both know them. They sit beside the record because they
// are part of how it is exchanged (the answer also names its layout, see
// LayoutFromAnswer); the link below only moves bytes, and the operations and
// the virtual pager above both take them from here.
#pragma once

#include <cstdint>

namespace zelpaq {

// Sent by the PC after the password was accepted.
namespace cmd {
constexpr std::uint8_t kRead = 0xA5;     // the pager sends its data block
constexpr std::uint8_t kWrite = 0x5A;    // the PC sends a data block
constexpr std::uint8_t kConfirm = 0x3C;  // keep what was written (the read-back matched)
constexpr std::uint8_t kClose = 0xC3;    // end of every successful operation
}  // namespace cmd

// The pager's answer to the password.
namespace answers {
constexpr std::uint8_t kRefused = 0x00;
constexpr std::uint8_t kCurrent = 0x51;      // accepted, current layout
constexpr std::uint8_t kCurrentAlso = 0x53;  // accepted, current layout
// Any other value: accepted, legacy layout.
}  // namespace answers

}  // namespace zelpaq
