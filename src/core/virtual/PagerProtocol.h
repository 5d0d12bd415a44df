// SPDX-License-Identifier: GPL-3.0-or-later
// What a virtual pager does with whole bytes. The wire model (VirtualPager)
// handles power, handshake, byte requests and bits, and asks the protocol which
// way the next byte goes and what it carries.
#pragma once

#include <cstdint>

namespace zelpaq {

class PagerProtocol {
 public:
  virtual ~PagerProtocol() = default;
  // Power has been switched on and the handshake is done: a new session.
  virtual void powerUp() = 0;
  // Power has gone: whatever was not confirmed is lost.
  virtual void powerDown() {}
  // Direction of the next byte: true when the pager expects a byte from the PC.
  virtual bool expectsByteFromPc() = 0;
  virtual void byteFromPc(std::uint8_t value) = 0;
  // The next byte the pager sends; called when a byte request is answered.
  virtual std::uint8_t byteToPc() = 0;
  // False makes the pager ignore a byte request (it never releases Sclk).
  virtual bool answersRequest() { return true; }
  // How long, in delay units, each clock phase of the next byte must last
  // for the pager to follow it: k x d of the transfer the operation uses for
  // that byte. 0: no phase of the protocol's own; the wire then holds the PC
  // only to what it can see.
  virtual int phaseUnits() { return 0; }
  // Once a byte from the PC has come whole, as `value`: the clock phase it
  // should have had, when its value tells more than phaseUnits() could before
  // it came (a command byte names its operation, and so its phases). 0:
  // nothing beyond phaseUnits().
  virtual int phaseUnitsOf(std::uint8_t value) {
    (void)value;
    return 0;
  }
};

}  // namespace zelpaq
