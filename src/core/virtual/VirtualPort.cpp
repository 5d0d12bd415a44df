// SPDX-License-Identifier: GPL-3.0-or-later
#include "virtual/VirtualPort.h"

namespace zelpaq {
namespace {

// Status bits other than the two link lines, as a port with nothing else on
// it shows them: bits 0-3 and 6 high, busy (bit 7) low.
constexpr std::uint8_t kStatusFixed = 0x4F;

}  // namespace

VirtualPort::VirtualPort(VirtualPager& pager, Clock& clock, int base) : pager_(pager), clock_(clock), base_(base) {}

std::uint8_t VirtualPort::in(int address) {
  if (address == base_) return data_;
  if (address == base_ + 1) return static_cast<std::uint8_t>(kStatusFixed | pager_.lines(clock_.now()));
  if (address == base_ + 2) return control_;
  return 0xFF;  // nothing answers at other addresses
}

void VirtualPort::out(int address, std::uint8_t value) {
  if (address == base_) {
    data_ = value;
    pager_.drive(clock_.now(), value);
  } else if (address == base_ + 2) {
    control_ = value;
  }
}

}  // namespace zelpaq
