// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ByteTransfer.h"

#include <algorithm>

#include "link/Lines.h"

namespace zelpaq {
namespace {

using Kind = TransferStep::Kind;

constexpr std::uint8_t kNotSclk = 0xFF & ~lines::kSclk;
constexpr std::uint8_t kNotSdata = 0xFF & ~lines::kSdata;

// Sclk out 1, then Sdata out 0: a falling Sdata with Sclk released asks the
// pager for a byte; it answers by releasing Sclk.
ByteTransfer Request(bool send, int timeoutUnits, int d, int k) {
  ByteTransfer t{.send = send, .timeoutUnits = timeoutUnits, .phase = k * UnitsToNanos(std::max(d, 0))};
  t.steps = {{Kind::Or, lines::kSclk}, {Kind::And, kNotSdata}, {Kind::AwaitSclkHigh}};
  return t;
}

}  // namespace

ByteTransfer SendTransfer(std::uint8_t value, int timeoutUnits, int d, int k) {
  ByteTransfer t = Request(true, timeoutUnits, d, k);
  t.value = value;
  for (int bit = 7; bit >= 0; --bit) {
    t.steps.push_back({Kind::Wait});
    t.steps.push_back({Kind::And, kNotSclk});
    t.steps.push_back((value >> bit) & 1 ? TransferStep{Kind::Or, lines::kSdata} : TransferStep{Kind::And, kNotSdata});
    t.steps.push_back({Kind::Wait});
    t.steps.push_back({Kind::Or, lines::kSclk});  // the pager takes the bit on this rising edge
  }
  t.steps.push_back({Kind::Wait});  // the last bit's high phase
  t.steps.push_back({Kind::Or, lines::kSdata});
  return t;
}

ByteTransfer ReceiveTransfer(int timeoutUnits, int d, int k) {
  ByteTransfer t = Request(false, timeoutUnits, d, k);
  t.steps.push_back({Kind::Or, lines::kSdata});  // hand the data line to the pager
  for (int i = 0; i < 8; ++i) {
    t.steps.push_back({Kind::And, kNotSclk});
    t.steps.push_back({Kind::Wait});  // the pager puts its bit on Sdata during this low phase
    t.steps.push_back({Kind::Or, lines::kSclk});
    t.steps.push_back({Kind::SampleSdata});
    t.steps.push_back({Kind::Wait});
  }
  t.steps.push_back({Kind::Wait});
  return t;
}

}  // namespace zelpaq
