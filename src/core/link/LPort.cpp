// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LPort.h"

#include <algorithm>
#include <cmath>

namespace zelpaq {
namespace {

constexpr int kSpeakerClockHz = 1193180;

// Long delays sleep in slices so that a stop ends them soon.
constexpr Nanos kStopSlice = std::chrono::milliseconds(20);

}  // namespace

int SpeakerFrequency(int frequency) {
  if (frequency == 0) frequency = 1;
  const int divisor = kSpeakerClockHz / frequency;
  const int count = divisor & 0xFFFF;
  return static_cast<int>(std::lround(double{kSpeakerClockHz} / (count == 0 ? 65536 : count)));
}

LPort::LPort(PortIo& io, Clock& clock, Tone& tone, const Stop* stop)
    : io_(io), clock_(clock), tone_(tone), stop_(stop) {}

int LPort::InPort(int port) { return io_.in(port); }

void LPort::OutPort(int port, int value) { io_.out(port, static_cast<std::uint8_t>(value)); }

void LPort::PortOR(int port, int mask) { OutPort(port, InPort(port) | mask); }

void LPort::PortAND(int port, int mask) { OutPort(port, InPort(port) & mask); }

void LPort::Delay(int units) { waitUntil(clock_.now() + UnitsToNanos(std::max(units, 0))); }

void LPort::waitUntil(Nanos deadline) {
  while (!stopped()) {
    const Nanos t = clock_.now();
    if (t >= deadline) return;
    clock_.sleepUntil(std::min(deadline, t + kStopSlice));
  }
}

// The line is looked at before the deadline is tested, so a time-out of 0
// still looks once and a level found in the last pass counts.
int LPort::waitBit(int address, std::uint8_t mask, bool wantSet, int timeout) {
  if (stopped()) return -1;
  const Nanos deadline = clock_.now() + UnitsToNanos(std::max(timeout, 0));
  for (;;) {
    const std::uint8_t value = io_.in(address);
    if (wantSet ? (value & mask) != 0 : (~value & mask) != 0) return 0;
    if (stopped() || clock_.now() >= deadline) return -1;
    clock_.pollPause(deadline);
  }
}

int LPort::SdataHigh(int port, int timeout) { return waitBit(port, lines::kSdata, true, timeout); }
int LPort::SdataLow(int port, int timeout) { return waitBit(port, lines::kSdata, false, timeout); }
int LPort::SclkHigh(int port, int timeout) { return waitBit(port, lines::kSclk, true, timeout); }
int LPort::SclkLow(int port, int timeout) { return waitBit(port, lines::kSclk, false, timeout); }

int LPort::PowerOn(int port, int timeout, int settle) {
  OutPort(port, 0xDC);  // power off, Sclk out 0
  Delay(1);
  PortOR(port, lines::kPower);  // 0xDD
  return handshake(port, timeout, settle);
}

int LPort::PowerReset(int port, int timeout, int pulse, int settle) {
  OutPort(port, 0xDF);  // power and reset on, Sclk out 0
  Delay(pulse);
  PortAND(port, 0xFF & ~lines::kReset);  // 0xDD
  return handshake(port, timeout, settle);
}

// From 0xDD (power on, Sclk out 0): the pager pulls Sdata low once it is up,
// releases it when the PC releases Sclk, then holds Sclk low.
int LPort::handshake(int port, int timeout, int settle) {
  Delay(settle);
  if (SdataLow(port + 1, timeout) != 0) return -1;
  PortOR(port, lines::kSclk);  // 0xFD
  if (SdataHigh(port + 1, timeout) != 0) return -1;
  OutPort(port, 0xFD);  // already the value: no line changes
  if (SclkLow(port + 1, timeout) != 0) return -1;
  // A stop that came with the last look still fails the power-up, so that
  // nothing reports success once an operation is being ended.
  if (stopped()) return -1;
  return 0;  // the pager holds Sclk low until the first byte request
}

// A wait point is k delays of d units chained end to start: each delay's
// deadline is the previous one's plus d units, all counted from the wait
// point's start, so the k deadlines collapse into the last one and the wait
// point sleeps and wakes once. It lasts at least k x d units, the rounding of
// each delay included, and one late wake-up is paid once, not k times.
// False when a stop cut it short: the phase did not last its time, so the
// byte on the wire is lost and must not be reported as moved.
bool LPort::waitPoint(Nanos phase) {
  waitUntil(clock_.now() + phase);
  return !stopped();
}

int LPort::transfer(int port, const ByteTransfer& t) {
  if (std::optional<TransferResult> whole = io_.transfer(port, t, stop_)) return whole->result;
  return runSteps(port, t);
}

// The steps one by one (ByteTransfer.h): every line change a read-modify-write
// of the data register, every wait point on the link's clock.
int LPort::runSteps(int port, const ByteTransfer& t) {
  int accumulator = 0;
  for (const TransferStep& step : t.steps) {
    switch (step.kind) {
      case TransferStep::Kind::Or:
        PortOR(port, step.mask);
        break;
      case TransferStep::Kind::And:
        PortAND(port, step.mask);
        break;
      case TransferStep::Kind::AwaitSclkHigh:
        if (SclkHigh(port + 1, t.timeoutUnits) != 0) return -1;
        break;
      case TransferStep::Kind::Wait:
        if (!waitPoint(t.phase)) return -1;
        break;
      case TransferStep::Kind::SampleSdata:
        accumulator = (accumulator << 1) | ((InPort(port + 1) & lines::kSdata) != 0 ? 1 : 0);
        break;
    }
  }
  return t.send ? 0 : accumulator;
}

int LPort::send(int port, int value, int timeout, int d, int k) {
  return transfer(port, SendTransfer(static_cast<std::uint8_t>(value), timeout, d, k));
}

int LPort::receive(int port, int timeout, int d, int k) { return transfer(port, ReceiveTransfer(timeout, d, k)); }

int LPort::TxData(int port, int value, int timeout, int d) { return send(port, value, timeout, d, 1); }
int LPort::RxData(int port, int timeout, int d) { return receive(port, timeout, d, 1); }
int LPort::TxData2(int port, int value, int timeout, int d) { return send(port, value, timeout, d, 2); }
int LPort::RxData2(int port, int timeout, int d) { return receive(port, timeout, d, 2); }
int LPort::TxData3(int port, int value, int timeout, int d) { return send(port, value, timeout, d, 3); }
int LPort::RxData3(int port, int timeout, int d) { return receive(port, timeout, d, 3); }

// The beep is timed here, on the link's clock, so it always takes its full
// length whatever the tone back-end does.
void LPort::MBeep(int frequency, int length) {
  tone_.start(SpeakerFrequency(frequency));
  for (; length > 0; --length) {
    for (int i = 0; i < 5; ++i) Delay(40);
    Delay(10);
  }
  tone_.stop();
}

void LPort::PortIdle(int port) {
  OutPort(port, lines::kIdle);
  PortAND(port + 2, 0xEF);  // interrupt enable off
}

}  // namespace zelpaq
