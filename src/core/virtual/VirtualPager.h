// SPDX-License-Identifier: GPL-3.0-or-later
// A pager on the cable, modelled at the wire: it sees the PC's outputs (power,
// reset, Sdata out, Sclk out), drives its own side of Sdata and Sclk (a line
// reads low when either side pulls it low) and keeps the timing a real pager
// needs. It is evaluated lazily: every port access brings it up to the time of
// the access, so it runs on the real clock and on the virtual clock alike.
//
// Strict (the default) it is as particular as the pager it stands in for:
// - the power-up handshake goes step by step, each step waiting for the PC's
//   move before it: Sdata pulled low once booted, then the PC releases Sclk,
//   then Sdata released, then Sclk held low. A PC that moves before the step
//   it should have waited for (Sclk already released at boot, a line changed
//   mid-handshake) counts a violation, and the pager stays out of step,
//   Sdata held low, until the power goes;
// - once the protocol names the clock phase of a byte (PagerProtocol::
//   phaseUnits: the shortest of any operation until the command byte names
//   the operation, then the operation's), every phase the PC times
//   with a wait point must last that long, and so must the byte's closing
//   stretch (one wait point after a sent byte, two after a received one,
//   until the PC next moves Sdata). The command byte itself is known only
//   once it has come whole (PagerProtocol::phaseUnitsOf): its phases are
//   then held to the operation it names. A shorter one counts a violation and
//   garbles the byte: a byte from the PC is taken inverted, a byte to the
//   PC reads wrong from that bit on, and a request that comes too early
//   goes unseen.
// Lenient, it only needs each phase to last minPhase and lets a released
// Sclk at boot stand for the PC's step.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "link/Clock.h"
#include "virtual/PagerProtocol.h"

namespace zelpaq {

// The pager believes an Sclk edge only once the line has held it for
// minPhase, so its reactions to an edge (dataLatency, busyAfterByte) come no
// sooner than that.
struct WireTiming {
  Nanos bootTime = std::chrono::milliseconds(5);         // power on -> Sdata pulled low
  Nanos handshakeStep = std::chrono::milliseconds(1);    // each later handshake move
  Nanos answerLatency = std::chrono::microseconds(100);  // byte request -> Sclk released
  Nanos minPhase = std::chrono::microseconds(450);       // shorter Sclk phases are not seen
  Nanos dataLatency = std::chrono::microseconds(400);    // Sclk falling -> its bit on Sdata
  Nanos busyAfterByte = std::chrono::microseconds(300);  // last bit -> Sclk held low again
  bool strict = true;                                    // see above
};

struct WireFaults {
  bool absent = false;                // no pager on the cable: lines never move
  bool stallHandshake = false;        // pulls Sdata low after power-up and never goes on
  std::optional<Nanos> lateAnswer;    // answers every byte request this late
  std::optional<int> stopAfterBytes;  // ignores byte requests after this many bytes of a session
  // Byte K of a session (counted as for stopAfterBytes, from 0) has its
  // lowest bit inverted as the pager reads it; a byte the pager sends is
  // left alone.
  std::optional<int> flipByte;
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
  // Whole bytes moved in either direction since power-up, as of the last
  // drive() or lines().
  int bytes() const { return bytes_; }

  VirtualPager(const VirtualPager&) = delete;
  VirtualPager& operator=(const VirtualPager&) = delete;

 private:
  enum class Phase { Off, Booting, WaitSclkRelease, Handshake, OutOfStep, Ready, Answering, FromPc, ToPc, Finishing };
  enum class Action { Boot, ReleaseSdata, HoldSclk, Answer, PutBit, EndByte, TakeByte };
  struct Event {
    Nanos at;
    Action action;
    bool level = false;
  };
  // An Sclk edge the PC made inside a byte; the pager believes it once the
  // line has kept its new level for minPhase.
  struct Edge {
    Nanos at;
    bool rising;
    bool sdata;  // the data line at the edge
  };

  void advanceTo(Nanos t);
  void apply(const Event& event);
  void confirm(const Edge& edge, Nanos now);
  void schedule(Nanos at, Action action, bool level = false);
  void powerUp(Nanos t);
  void shutDown();
  void onSclkLine(Nanos t, bool level);
  void onPcSdata(Nanos t, bool before, bool after);
  void violation() { ++violations_; }
  void outOfStep();
  void showWrongBit();
  void closingTooSoon();
  void holdToNamedPhase(std::uint8_t value, Nanos lastRise);
  bool sdataLine() const;
  bool sclkLine() const;
  bool running() const;

  PagerProtocol& protocol_;
  WireTiming timing_;
  WireFaults faults_;

  Nanos now_{0};
  std::uint8_t pc_ = 0xFC;
  bool holdSdata_ = false;  // the pager pulls Sdata low
  bool holdSclk_ = false;   // the pager pulls Sclk low
  Phase phase_ = Phase::Off;
  std::vector<Event> events_;
  std::optional<Edge> pending_;
  bool fromPc_ = true;
  int bitsDone_ = 0;  // rising edges seen in this byte
  int bitsPut_ = 0;   // falling edges seen in this byte (pager to PC)
  std::uint8_t shift_ = 0;
  bool garbled_ = false;
  int violations_ = 0;
  int bytes_ = 0;
  // Strict timing of the byte on the wire.
  Nanos required_{0};      // each timed phase of this byte; 0: only minPhase
  Nanos phaseStart_{0};    // when the PC's present Sclk phase began
  Nanos shortest_{0};      // the shortest timed phase of this byte so far
  int pcRises_ = 0;        // rising Sclk edges the PC made in this byte
  Nanos closingUntil_{0};  // the PC leaves Sdata alone until then
  bool closingFault_ = false;
  std::optional<std::uint8_t> heldByte_;  // from the PC, taken when its closing stretch is over
};

}  // namespace zelpaq
