// SPDX-License-Identifier: GPL-3.0-or-later
#include "virtual/VirtualPager.h"

#include <algorithm>

#include "link/Lines.h"

namespace zelpaq {

VirtualPager::VirtualPager(PagerProtocol& protocol, WireTiming timing, WireFaults faults)
    : protocol_(protocol), timing_(timing), faults_(faults) {}

bool VirtualPager::powered() const { return (pc_ & lines::kPower) != 0; }

int VirtualPager::violations() const { return violations_; }

// The pager runs while it has power and the reset line is not held.
bool VirtualPager::running() const { return (pc_ & lines::kPower) != 0 && (pc_ & lines::kReset) == 0; }

bool VirtualPager::sdataLine() const { return (pc_ & lines::kSdata) != 0 && !holdSdata_; }

bool VirtualPager::sclkLine() const { return (pc_ & lines::kSclk) != 0 && !holdSclk_; }

std::uint8_t VirtualPager::lines(Nanos t) {
  advanceTo(t);
  return static_cast<std::uint8_t>((sdataLine() ? lines::kSdata : 0) | (sclkLine() ? lines::kSclk : 0));
}

void VirtualPager::drive(Nanos t, std::uint8_t dataRegister) {
  advanceTo(t);
  t = now_;
  const bool wasRunning = running();
  const bool pcSdataBefore = (pc_ & lines::kSdata) != 0;
  const bool sclkBefore = sclkLine();
  pc_ = dataRegister;
  if (faults_.absent) return;
  if (wasRunning != running()) {
    if (running()) {
      powerUp(t);
    } else {
      shutDown();
    }
    return;
  }
  if (!running()) return;
  if (sclkLine() != sclkBefore) onSclkLine(t, sclkLine());
  const bool pcSdataAfter = (pc_ & lines::kSdata) != 0;
  if (pcSdataAfter != pcSdataBefore) onPcSdata(t, pcSdataBefore, pcSdataAfter);
}

// Applies, in time order, everything that was due up to t: scheduled moves of
// the pager and the Sclk edges that have held long enough to count.
void VirtualPager::advanceTo(Nanos t) {
  for (;;) {
    auto next =
        std::min_element(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    const bool haveEvent = next != events_.end() && next->at <= t;
    const bool haveEdge = pending_ && pending_->at + timing_.minPhase <= t;
    if (haveEdge && (!haveEvent || pending_->at + timing_.minPhase <= next->at)) {
      const Edge edge = *pending_;
      pending_.reset();
      now_ = std::max(now_, edge.at + timing_.minPhase);
      confirm(edge, now_);
    } else if (haveEvent) {
      const Event event = *next;
      events_.erase(next);
      now_ = std::max(now_, event.at);
      apply(event);
    } else {
      break;
    }
  }
  now_ = std::max(now_, t);
}

void VirtualPager::schedule(Nanos at, Action action, bool level) { events_.push_back(Event{at, action, level}); }

void VirtualPager::powerUp(Nanos t) {
  events_.clear();
  pending_.reset();
  heldByte_.reset();
  holdSdata_ = holdSclk_ = false;
  bytes_ = 0;
  closingUntil_ = Nanos(0);
  phase_ = Phase::Booting;
  schedule(t + timing_.bootTime, Action::Boot);
}

void VirtualPager::shutDown() {
  events_.clear();
  pending_.reset();
  heldByte_.reset();  // a byte whose closing stretch was cut short is lost
  holdSdata_ = holdSclk_ = false;
  phase_ = Phase::Off;
  protocol_.powerDown();
}

void VirtualPager::apply(const Event& event) {
  switch (event.action) {
    case Action::Boot:
      holdSdata_ = true;
      phase_ = Phase::WaitSclkRelease;
      if (sclkLine()) {
        // The PC let Sclk go before it could have seen Sdata low.
        if (timing_.strict) {
          outOfStep();
        } else {
          onSclkLine(event.at, true);
        }
      }
      break;
    case Action::ReleaseSdata:
      holdSdata_ = false;
      schedule(event.at + timing_.handshakeStep, Action::HoldSclk);
      break;
    case Action::HoldSclk:
      holdSclk_ = true;
      phase_ = Phase::Ready;
      protocol_.powerUp();
      break;
    case Action::Answer: {
      fromPc_ = protocol_.expectsByteFromPc();
      // Asked before the byte goes: sending it may move the protocol on.
      const int units = timing_.strict ? protocol_.phaseUnits() : 0;
      required_ = units > 0 ? UnitsToNanos(units) : Nanos(0);
      shift_ = fromPc_ ? 0 : protocol_.byteToPc();
      bitsDone_ = bitsPut_ = pcRises_ = 0;
      phaseStart_ = event.at;
      shortest_ = Nanos::max();
      closingUntil_ = Nanos(0);
      closingFault_ = false;
      garbled_ = false;
      pending_.reset();
      holdSclk_ = false;
      phase_ = fromPc_ ? Phase::FromPc : Phase::ToPc;
      break;
    }
    case Action::PutBit:
      holdSdata_ = garbled_ ? event.level : !event.level;
      break;
    case Action::EndByte:
      holdSdata_ = false;
      holdSclk_ = true;  // busy until the next request
      phase_ = Phase::Ready;
      break;
    case Action::TakeByte:
      if (heldByte_) protocol_.byteFromPc(*heldByte_);
      heldByte_.reset();
      break;
  }
}

// A skipped handshake step: the pager stops where it is until the power goes.
void VirtualPager::outOfStep() {
  violation();
  events_.clear();
  pending_.reset();
  phase_ = Phase::OutOfStep;
}

// After a strict fault in a byte to the PC, the bit the PC reads at this
// rising edge is the wrong one.
void VirtualPager::showWrongBit() {
  const int bit = pcRises_ - 1;
  if (bit < 0 || bit > 7) return;
  holdSdata_ = ((shift_ >> (7 - bit)) & 1) != 0;  // pulled low for a 1, released for a 0
}

// A byte that names the operation (the command byte) is held to that
// operation's phase once it has come whole: its bits, already clocked, must
// have had it, and its closing stretch, still under way, must have it.
void VirtualPager::holdToNamedPhase(std::uint8_t value, Nanos lastRise) {
  if (!timing_.strict) return;
  const int units = protocol_.phaseUnitsOf(value);
  const Nanos named = units > 0 ? UnitsToNanos(units) : Nanos(0);
  if (named <= required_) return;
  required_ = named;
  closingUntil_ = std::max(closingUntil_, lastRise + named);
  if (shortest_ < named) {
    violation();
    garbled_ = true;
  }
}

// The PC moved Sdata before the byte's closing stretch was over.
void VirtualPager::closingTooSoon() {
  if (closingFault_) return;
  closingFault_ = true;
  violation();
  // A byte already garbled was taken inverted: it stays wrong.
  if (heldByte_ && !garbled_) heldByte_ = static_cast<std::uint8_t>(~*heldByte_);
  garbled_ = true;
}

void VirtualPager::onSclkLine(Nanos t, bool level) {
  switch (phase_) {
    case Phase::WaitSclkRelease:
      if (level && !faults_.stallHandshake) {
        phase_ = Phase::Handshake;
        schedule(t + timing_.handshakeStep, Action::ReleaseSdata);
      }
      break;
    case Phase::Handshake:
      if (timing_.strict) outOfStep();  // Sclk taken back before the pager was ready
      break;
    case Phase::FromPc:
    case Phase::ToPc: {
      bool tooShort = false;
      if (required_ > Nanos(0)) {
        // A receive clocks its first bit as soon as its request is answered:
        // that first high phase is no wait point.
        const bool timed = fromPc_ || level || pcRises_ > 0;
        if (timed) shortest_ = std::min(shortest_, t - phaseStart_);
        if (timed && t - phaseStart_ < required_) {
          tooShort = true;
          violation();
          garbled_ = true;
        }
        phaseStart_ = t;
      }
      if (level) {
        ++pcRises_;
        if (pcRises_ == 8) closingUntil_ = t + (fromPc_ ? 1 : 2) * required_;
        if (!fromPc_ && garbled_) showWrongBit();
      }
      if (pending_) {
        // The line went back before the pager could see the phase: neither
        // edge counts, so every later bit lands one place off.
        pending_.reset();
        if (!tooShort) violation();
      } else {
        pending_ = Edge{t, level, sdataLine()};
      }
      break;
    }
    default:
      break;
  }
}

void VirtualPager::confirm(const Edge& edge, Nanos now) {
  if (phase_ == Phase::FromPc && edge.rising) {
    shift_ = static_cast<std::uint8_t>((shift_ << 1) | (edge.sdata ? 1 : 0));
    if (++bitsDone_ == 8) {
      auto value = shift_;
      if (faults_.flipByte == bytes_) value ^= 0x01;
      if (!garbled_) holdToNamedPhase(value, edge.at);
      // A pager takes some wrong byte after a glitch; the model makes sure
      // it is wrong.
      if (garbled_) value = static_cast<std::uint8_t>(~value);
      ++bytes_;
      phase_ = Phase::Finishing;
      schedule(std::max(edge.at + timing_.busyAfterByte, now), Action::EndByte);
      if (required_ > Nanos(0)) {
        heldByte_ = value;
        schedule(std::max(closingUntil_, now), Action::TakeByte);
      } else {
        protocol_.byteFromPc(value);
      }
    }
  } else if (phase_ == Phase::ToPc) {
    if (!edge.rising) {
      if (bitsPut_ < 8) {
        const bool bit = ((shift_ >> (7 - bitsPut_)) & 1) != 0;
        ++bitsPut_;
        schedule(std::max(edge.at + timing_.dataLatency, now), Action::PutBit, bit);
      }
    } else if (++bitsDone_ == 8) {
      ++bytes_;
      phase_ = Phase::Finishing;
      schedule(std::max(edge.at + timing_.busyAfterByte, now), Action::EndByte);
    }
  }
}

void VirtualPager::onPcSdata(Nanos t, bool before, bool after) {
  const bool request = before && !after && (pc_ & lines::kSclk) != 0;
  const bool tooSoon = t < closingUntil_;
  switch (phase_) {
    case Phase::Booting:
    case Phase::WaitSclkRelease:
    case Phase::Handshake:
      // The pager's own step is still to come: the PC did not wait for it.
      if (timing_.strict) outOfStep();
      break;
    case Phase::Ready:
      if (tooSoon) {
        closingTooSoon();  // and a request so soon goes unseen
        break;
      }
      if (!request) break;
      if (faults_.stopAfterBytes && bytes_ >= *faults_.stopAfterBytes) break;
      if (!protocol_.answersRequest()) break;
      phase_ = Phase::Answering;
      schedule(t + faults_.lateAnswer.value_or(timing_.answerLatency), Action::Answer);
      break;
    case Phase::FromPc:
      // Data may only change while Sclk is low.
      if (sclkLine()) {
        violation();
        garbled_ = true;
      }
      break;
    case Phase::ToPc:
      // The PC pulls down the line the pager is sending on.
      if (!after) violation();
      break;
    case Phase::Finishing:
      // A request before the pager has finished the last byte goes unseen.
      if (request || tooSoon) closingTooSoon();
      break;
    default:
      break;
  }
}

}  // namespace zelpaq
