// SPDX-License-Identifier: GPL-3.0-or-later
// The two-wire clocked link to the pager over a parallel port: register access,
// line waits with time-outs, delays in delay units, the beep, the power-up
// handshake and the transfer of single bytes.
//
// Results follow one convention: 0 for success and -1 for a time-out; the
// receiving members return the byte (0-255) or -1. `port` is always the port's
// base address (0x378, 0x278, 0x3BC); the status register is port + 1.
#pragma once

#include <cstdint>

#include "link/ByteTransfer.h"
#include "link/Clock.h"
#include "link/Lines.h"
#include "link/PortIo.h"
#include "link/Tone.h"

namespace zelpaq {

// The frequency the PC speaker's timer sounds for MBeep(frequency): 0 counts
// as 1, the divisor 1193180 / frequency reaches the timer in its low 16 bits
// only, and a count of 0 there means 65536.
int SpeakerFrequency(int frequency);

class LPort {
 public:
  LPort(PortIo& io, Clock& clock, Tone& tone, const Stop* stop = nullptr);

  PortIo& io() { return io_; }
  Clock& clock() { return clock_; }

  // Register access.
  int InPort(int port);
  void OutPort(int port, int value);
  void PortOR(int port, int mask);
  void PortAND(int port, int mask);

  // Power and handshake.
  int PowerOn(int port, int timeout, int settle);
  int PowerReset(int port, int timeout, int pulse, int settle);

  // Byte transfer; k = 1, 2, 3 wait-point multiplier.
  int TxData(int port, int value, int timeout, int d);
  int RxData(int port, int timeout, int d);
  int TxData2(int port, int value, int timeout, int d);
  int RxData2(int port, int timeout, int d);
  int TxData3(int port, int value, int timeout, int d);
  int RxData3(int port, int timeout, int d);

  // Line waits on the status register at `port` (base + 1).
  int SdataHigh(int port, int timeout);
  int SdataLow(int port, int timeout);
  int SclkHigh(int port, int timeout);
  int SclkLow(int port, int timeout);

  void MBeep(int frequency, int length);
  void Delay(int units);

  // Idle state of the port: data register 0xFC (pager off, lines released) and
  // the control register's interrupt enable (bit 4) cleared; on ppdev that
  // register is the kernel's and the write does nothing.
  void PortIdle(int port);

  // A stop now was asked for (link/Stop.h): waits fail and delays return at
  // once from then on.
  bool stopped() const { return stop_ != nullptr && stop_->immediate(); }

 private:
  int handshake(int port, int timeout, int settle);
  // A byte transfer: whole where the back-end times it, else step by step.
  int send(int port, int value, int timeout, int d, int k);
  int receive(int port, int timeout, int d, int k);
  int transfer(int port, const ByteTransfer& t);
  int runSteps(int port, const ByteTransfer& t);
  bool waitPoint(Nanos phase);
  void waitUntil(Nanos deadline);  // or until stopped
  int waitBit(int address, std::uint8_t mask, bool wantSet, int timeout);

  PortIo& io_;
  Clock& clock_;
  Tone& tone_;
  const Stop* stop_;
};

}  // namespace zelpaq
