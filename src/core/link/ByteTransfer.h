// SPDX-License-Identifier: GPL-3.0-or-later
// One byte transfer as a list of steps on the data register and the status
// register: the byte request, the answer wait, the eight bits with their wait
// points and the closing wait. LPort runs the list step by step on the link's
// clock; a back-end that paces its lines itself (a USB adapter clocking
// samples out at a fixed rate) takes the whole list at once
// (PortIo::transfer). Both walk the same list, so no byte, phase or pause on
// the wire can differ between them.
#pragma once

#include <cstdint>
#include <vector>

#include "link/Clock.h"

namespace zelpaq {

struct TransferStep {
  enum class Kind {
    Or,             // data register |= mask
    And,            // data register &= mask
    AwaitSclkHigh,  // poll the status register until Sclk reads high, up to the time-out
    Wait,           // one wait point: the phase length, from the last line change
    SampleSdata,    // read the status register at once; Sdata is the next bit, MSB first
  };
  Kind kind;
  std::uint8_t mask = 0;
};

struct ByteTransfer {
  bool send = true;        // false: receive
  std::uint8_t value = 0;  // the byte to send
  int timeoutUnits = 0;    // delay units allowed for the answer to the request
  Nanos phase{0};          // one wait point: k delays of d units
  std::vector<TransferStep> steps{};
};

// The transfer of one byte with wait points of k delays of d units each.
ByteTransfer SendTransfer(std::uint8_t value, int timeoutUnits, int d, int k);
ByteTransfer ReceiveTransfer(int timeoutUnits, int d, int k);

// What a back-end that times a transfer itself did on the lines, for a line
// trace: every data-register write and every status read of the step list,
// in order, at the time it took effect on the chip's pins.
struct WireAccess {
  Nanos at;
  bool write;  // data register written; else status register read
  std::uint8_t value;
};

struct TransferResult {
  int result = -1;  // 0 sent, the byte received, or -1 (no answer, or stopped)
  std::vector<WireAccess> accesses{};
};

}  // namespace zelpaq
