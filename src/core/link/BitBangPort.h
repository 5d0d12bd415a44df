// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel port's register view over an adapter that only sets and reads
// pins: the data and control registers are held here (a read returns the
// value last written, as on a standard port), a write of the data register
// puts its four output bits on their pins through the PinMap, and a read of
// the status register reads the pins and shows Sdata and Sclk on bits 4 and 5.
// LPort and every wire check above it see a parallel port; the back-end below
// only sets and gets pins.
#pragma once

#include <cstdint>
#include <string>

#include "link/PinMap.h"
#include "link/PortIo.h"

namespace zelpaq {

class BitBangPort : public PortIo {
 public:
  BitBangPort(int base, PinMap pins) : base_(base), pins_(pins) {}

  std::uint8_t in(int address) override;
  void out(int address, std::uint8_t value) override;

  const PinMap& pinMap() const { return pins_; }
  std::uint8_t dataRegister() const { return data_; }

  // Status bits other than the two lines, as a port with nothing else on it
  // shows them: bits 0-3 and 6 high, busy (bit 7) low.
  static constexpr std::uint8_t kStatusRest = 0x4F;

 protected:
  // The adapter's side: put `levels` on the output pins; read every pin.
  virtual void writePins(std::uint64_t levels) = 0;
  virtual std::uint64_t readPins() = 0;
  // The data register as the link left it, for a back-end that moves the
  // lines itself (a timed transfer) and must keep the view in step.
  void setDataRegister(std::uint8_t value) { data_ = value; }
  int base() const { return base_; }

 private:
  int base_;
  PinMap pins_;
  std::uint8_t data_ = 0xFC;  // idle: pager off, both lines released
  std::uint8_t control_ = 0x0C;
};

}  // namespace zelpaq
