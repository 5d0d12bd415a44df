// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/BitBangPort.h"

namespace zelpaq {

std::uint8_t BitBangPort::in(int address) {
  if (address == base_) return data_;
  if (address == base_ + 1) return static_cast<std::uint8_t>(kStatusRest | pins_.StatusBitsFrom(readPins()));
  if (address == base_ + 2) return control_;
  return 0xFF;  // nothing answers at other addresses
}

void BitBangPort::out(int address, std::uint8_t value) {
  if (address == base_) {
    data_ = value;
    writePins(pins_.PinsFor(value));
  } else if (address == base_ + 2) {
    control_ = value;  // no line of the cable
  }
}

}  // namespace zelpaq
