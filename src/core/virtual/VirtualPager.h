// A pager on the cable, modelled at the wire: it sees the PC's outputs (power,
// reset, Sdata out, Sclk out), drives its own side of Sdata and Sclk (a line
// reads low when either side pulls it low) and keeps the timing a real pager
// needs. It is evaluated lazily: every port access brings it up to the time of
// the access, so it runs on the real clock and on the virtual clock alike.
#pragma once

#include <cstdint>
#include <optional>

#include "link/Clock.h"
#include "virtual/PagerProtocol.h"

namespace zelpaq {

struct WireTiming {
  Nanos bootTime = std::chrono::milliseconds(5);        // power on -> Sdata pulled low
  Nanos handshakeStep = std::chrono::milliseconds(1);   // each later handshake move
  Nanos answerLatency = std::chrono::microseconds(100); // byte request -> Sclk released
  Nanos minPhase = std::chrono::microseconds(450);      // shorter Sclk phases are not seen
  Nanos dataLatency = std::chrono::microseconds(400);   // Sclk falling -> its bit on Sdata
  Nanos busyAfterByte = std::chrono::microseconds(300); // last bit -> Sclk held low again
};

struct WireFaults {
  bool absent = false;           // no pager on the cable: lines never move
  bool stallHandshake = false;   // pulls Sdata low after power-up and never goes on
  std::optional<Nanos> lateAnswer;  // answers every byte request this late
};

class VirtualPager {
 public:
  VirtualPager(PagerProtocol& protocol, WireTiming timing = {}, WireFaults faults = {});

  // The PC wrote the data register at time t.
  void drive(Nanos t, std::uint8_t dataRegister);
  // Line levels at time t as the status register shows them (bits 4 and 5).
  std::uint8_t lines(Nanos t);

  bool powered() const;
  // Timing or order faults the pager saw from the PC (phases too short, Sdata
  // changed while Sclk high inside a byte, ...). Each garbles the byte.
  int violations() const;

  // Implementation state lives here (see VirtualPager.cpp).
  struct State;
  ~VirtualPager();
  VirtualPager(const VirtualPager&) = delete;
  VirtualPager& operator=(const VirtualPager&) = delete;

 private:
  State* state_;
};

}  // namespace zelpaq
