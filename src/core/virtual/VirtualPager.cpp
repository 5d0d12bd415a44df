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
    auto next = std::min_element(events_.begin(), events_.end(),
                                 [](const Event& a, const Event& b) { return a.at < b.at; });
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
  holdSdata_ = holdSclk_ = false;
  bytes_ = 0;
  phase_ = Phase::Booting;
  schedule(t + timing_.bootTime, Action::Boot);
}

void VirtualPager::shutDown() {
  events_.clear();
  pending_.reset();
  holdSdata_ = holdSclk_ = false;
  phase_ = Phase::Off;
  protocol_.powerDown();
}

void VirtualPager::apply(const Event& event) {
  switch (event.action) {
    case Action::Boot:
      holdSdata_ = true;
      phase_ = Phase::WaitSclkRelease;
      if (sclkLine()) onSclkLine(event.at, true);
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
    case Action::Answer:
      fromPc_ = protocol_.expectsByteFromPc();
      shift_ = fromPc_ ? 0 : protocol_.byteToPc();
      bitsDone_ = bitsPut_ = 0;
      garbled_ = false;
      pending_.reset();
      holdSclk_ = false;
      phase_ = fromPc_ ? Phase::FromPc : Phase::ToPc;
      break;
    case Action::PutBit:
      holdSdata_ = !event.level;
      break;
    case Action::EndByte:
      holdSdata_ = false;
      holdSclk_ = true;  // busy until the next request
      phase_ = Phase::Ready;
      break;
  }
}

void VirtualPager::onSclkLine(Nanos t, bool level) {
  switch (phase_) {
    case Phase::WaitSclkRelease:
      if (level && !faults_.stallHandshake) {
        phase_ = Phase::Handshake;
        schedule(t + timing_.handshakeStep, Action::ReleaseSdata);
      }
      break;
    case Phase::FromPc:
    case Phase::ToPc:
      if (pending_) {
        // The line went back before the pager could see the phase: neither
        // edge counts, so every later bit lands one place off.
        pending_.reset();
        violation();
      } else {
        pending_ = Edge{t, level, sdataLine()};
      }
      break;
    default:
      break;
  }
}

void VirtualPager::confirm(const Edge& edge, Nanos now) {
  if (phase_ == Phase::FromPc && edge.rising) {
    shift_ = static_cast<std::uint8_t>((shift_ << 1) | (edge.sdata ? 1 : 0));
    if (++bitsDone_ == 8) {
      // A pager takes some wrong byte after a glitch; the model makes sure
      // it is wrong.
      protocol_.byteFromPc(garbled_ ? static_cast<std::uint8_t>(~shift_) : shift_);
      ++bytes_;
      phase_ = Phase::Finishing;
      schedule(std::max(edge.at + timing_.busyAfterByte, now), Action::EndByte);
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
  switch (phase_) {
    case Phase::Ready:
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
      if (request) violation();
      break;
    default:
      break;
  }
}

}  // namespace zelpaq
