// SPDX-License-Identifier: GPL-3.0-or-later
// Test doubles for the link: a scripted pager protocol, a port that records
// every register access with its time, and helpers that read the lines back
// out of the record.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "link/Clock.h"
#include "link/LPort.h"
#include "link/PortIo.h"
#include "link/Tone.h"
#include "virtual/PagerProtocol.h"
#include "virtual/VirtualPager.h"
#include "virtual/VirtualPort.h"

namespace zelpaq::test {

constexpr int kBase = 0x378;

// A pager protocol that plays a queue of expected directions and bytes.
class ScriptedProtocol : public PagerProtocol {
 public:
  struct Step {
    bool fromPc;
    std::uint8_t value;  // the byte to send when !fromPc
  };
  void expectFromPc(int count = 1) {
    for (int i = 0; i < count; ++i) script.push_back({true, 0});
  }
  void sendToPc(std::uint8_t value) { script.push_back({false, value}); }

  void powerUp() override { ++powerUps; }
  void powerDown() override { ++powerDowns; }
  bool expectsByteFromPc() override { return script.empty() || script.front().fromPc; }
  void byteFromPc(std::uint8_t value) override {
    received.push_back(value);
    if (!script.empty()) script.pop_front();
  }
  std::uint8_t byteToPc() override {
    if (script.empty()) return 0xFF;
    const std::uint8_t value = script.front().value;
    script.pop_front();
    sent.push_back(value);
    return value;
  }
  int phaseUnits() override { return units; }

  std::deque<Step> script;
  int units = 0;  // the clock phase it holds the PC to; 0: none
  std::vector<std::uint8_t> received;
  std::vector<std::uint8_t> sent;
  int powerUps = 0;
  int powerDowns = 0;
};

// One register access as the port saw it.
struct Access {
  Nanos at;
  int address;
  std::uint8_t value;
  bool write;
};

// Decorates a port and records every access with the clock's time;
// `onAccess` sees each access once it has happened.
class RecordingPort : public PortIo {
 public:
  RecordingPort(PortIo& inner, Clock& clock) : inner_(inner), clock_(clock) {}
  std::uint8_t in(int address) override {
    const std::uint8_t value = inner_.in(address);
    log.push_back({clock_.now(), address, value, false});
    if (onAccess) onAccess(log.back());
    return value;
  }
  void out(int address, std::uint8_t value) override {
    log.push_back({clock_.now(), address, value, true});
    inner_.out(address, value);
    if (onAccess) onAccess(log.back());
  }
  std::string name() const override { return inner_.name(); }

  std::vector<std::uint8_t> dataWrites() const {
    std::vector<std::uint8_t> values;
    for (const Access& a : log)
      if (a.write && a.address == kBase) values.push_back(a.value);
    return values;
  }
  int statusReads() const {
    int n = 0;
    for (const Access& a : log) n += !a.write && a.address == kBase + 1;
    return n;
  }
  std::vector<Access> log;
  std::function<void(const Access&)> onAccess;

 private:
  PortIo& inner_;
  Clock& clock_;
};

// Three plain registers with nothing on the cable: the status register shows
// the lines exactly as the PC drives them, unless `hold` pulls some low.
class LoopbackPort : public PortIo {
 public:
  std::uint8_t in(int address) override {
    if (address == kBase) return data;
    if (address == kBase + 1) return static_cast<std::uint8_t>(0x4F | (data & 0x30 & ~hold));
    if (address == kBase + 2) return control;
    return 0xFF;
  }
  void out(int address, std::uint8_t value) override {
    if (address == kBase) data = value;
    if (address == kBase + 2) control = value;
  }
  std::string name() const override { return "loopback"; }
  std::uint8_t data = 0xFC;
  std::uint8_t control = 0x1C;
  std::uint8_t hold = 0;  // line bits (0x10, 0x20) held low from the far end
};

// The Sclk phases of a transfer, from the data-register writes: each entry is
// (level, start, length); the last, still open phase is left out.
struct Phase {
  bool sclkHigh;
  Nanos start;
  Nanos length;
};
inline std::vector<Phase> SclkPhases(const std::vector<Access>& log, Nanos from) {
  std::vector<Phase> phases;
  bool level = true;
  Nanos start = from;
  for (const Access& a : log) {
    if (!a.write || a.address != kBase || a.at < from) continue;
    const bool high = (a.value & lines::kSclk) != 0;
    if (high != level) {
      phases.push_back({level, start, a.at - start});
      level = high;
      start = a.at;
    }
  }
  return phases;
}

// Sdata out at each rising Sclk edge: the bits the PC clocked out.
inline std::vector<int> SdataAtRisingEdges(const std::vector<Access>& log) {
  std::vector<int> bits;
  std::uint8_t last = 0xFC;
  for (const Access& a : log) {
    if (!a.write || a.address != kBase) continue;
    if (!(last & lines::kSclk) && (a.value & lines::kSclk)) bits.push_back((a.value & lines::kSdata) ? 1 : 0);
    last = a.value;
  }
  return bits;
}

// A tone that records what it was asked to do and when: every call as it
// came, and the same as whole beeps.
class RecordingTone final : public Tone {
 public:
  struct Beep {
    int hz;
    Nanos start;
    Nanos stop{-1};  // -1 while it sounds
  };
  explicit RecordingTone(Clock& clock) : clock_(clock) {}
  void start(int frequencyHz) override {
    events.push_back({clock_.now(), frequencyHz});
    beeps_.push_back({frequencyHz, clock_.now()});
  }
  void stop() override {
    events.push_back({clock_.now(), 0});
    if (!beeps_.empty()) beeps_.back().stop = clock_.now();
  }
  const std::vector<Beep>& beeps() const { return beeps_; }
  std::vector<int> frequencies() const {
    std::vector<int> out;
    for (const auto& b : beeps_) out.push_back(b.hz);
    return out;
  }
  std::vector<std::pair<Nanos, int>> events;  // frequency 0 = stop

 private:
  Clock& clock_;
  std::vector<Beep> beeps_;
};

// A virtual clock that records the length of every sleep it was asked for,
// and can wake `late` past each deadline as a real host does.
class SpanClock : public Clock {
 public:
  Nanos now() override { return inner.now(); }
  void sleepUntil(Nanos deadline) override {
    spans.push_back(deadline - inner.now());
    inner.sleepUntil(deadline + late);
  }
  void pollPause(Nanos deadline) override { inner.pollPause(deadline); }
  VirtualClock inner;
  Nanos late{0};
  std::vector<Nanos> spans;
};

// A whole rig: virtual clock, scripted protocol, virtual pager and port, a
// recording layer and the LPort on top.
struct Rig {
  explicit Rig(WireTiming timing = {}, WireFaults faults = {})
      : pager(protocol, timing, faults),
        port(pager, clock, kBase),
        recorder(port, clock),
        lport(recorder, clock, tone, &cancel) {}
  // Powers up and leaves the pager ready, with the record cleared.
  void ready() {
    if (lport.PowerOn(kBase, 8000, 60) != 0) throw std::runtime_error("power-up failed");
    recorder.log.clear();
  }
  // A byte request made by hand (Sclk released, Sdata pulled low), for tests
  // that then clock the bits themselves; true when the pager answered.
  bool request() {
    lport.PortOR(kBase, 0x20);
    lport.PortAND(kBase, 0xEF);
    return lport.SclkHigh(kBase + 1, 4000) == 0;
  }
  VirtualClock clock;
  ScriptedProtocol protocol;
  VirtualPager pager;
  VirtualPort port;
  RecordingPort recorder;
  SilentTone tone;
  Stop cancel;
  LPort lport;
};

inline Nanos Units(std::int64_t n) { return UnitsToNanos(n); }

// The three timings of the byte transfer, by their wait-point multiplier k.
struct Variant {
  int k;
  int (LPort::*send)(int port, int value, int timeout, int d);
  int (LPort::*receive)(int port, int timeout, int d);
};
inline const Variant kVariants[] = {
    {1, &LPort::TxData, &LPort::RxData},
    {2, &LPort::TxData2, &LPort::RxData2},
    {3, &LPort::TxData3, &LPort::RxData3},
};

}  // namespace zelpaq::test
