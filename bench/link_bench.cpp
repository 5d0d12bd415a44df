// SPDX-License-Identifier: GPL-3.0-or-later
// Real-time timing of the link against the virtual pager: how long each Sclk
// phase really lasts against its nominal k x d units, what the transfers cost
// in CPU, and what waiting out a time-out for an absent pager costs. The
// original's pure busy wait runs side by side, in alternating blocks, as the
// baseline.
//
// usage: link_bench [bytes per clock, default 1500; about 50 s]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "link/Clock.h"
#include "link/LPort.h"
#include "virtual/VirtualPager.h"
#include "virtual/VirtualPort.h"

namespace zelpaq {
namespace {

constexpr int kBase = 0x378;

// The original: every delay and wait spins on the timer.
class BusyClock final : public Clock {
 public:
  Nanos now() override { return time_.now(); }
  void sleepUntil(Nanos deadline) override {
    while (time_.now() < deadline) {
    }
  }
  void pollPause(Nanos) override {}

 private:
  MonotonicClock time_;
};

// Notes how late each delay of the link ends against its deadline.
class LatenessClock final : public Clock {
 public:
  explicit LatenessClock(Clock& inner) : inner_(inner) {}
  Nanos now() override { return inner_.now(); }
  void sleepUntil(Nanos deadline) override {
    inner_.sleepUntil(deadline);
    if (recording) lateUs.push_back(static_cast<double>((inner_.now() - deadline).count()) / 1000);
  }
  void pollPause(Nanos deadline) override { inner_.pollPause(deadline); }
  bool recording = false;
  std::vector<double> lateUs;

 private:
  Clock& inner_;
};

// Alternates: a byte from the PC, then one to the PC. The strict pager holds
// each byte to `units` per phase, the k being measured.
class EchoProtocol final : public PagerProtocol {
 public:
  void powerUp() override { next_ = true; }
  int phaseUnits() override { return units; }
  int units = 0;
  bool expectsByteFromPc() override { return next_; }
  void byteFromPc(std::uint8_t value) override {
    last_ = value;
    next_ = false;
  }
  std::uint8_t byteToPc() override {
    next_ = true;
    return static_cast<std::uint8_t>(~last_);
  }

 private:
  bool next_ = true;
  std::uint8_t last_ = 0;
};

// Notes the time of every change of Sclk out, as the pager sees it.
class EdgePort final : public PortIo {
 public:
  EdgePort(PortIo& inner, Clock& clock) : inner_(inner), clock_(clock) { edges.reserve(64); }
  std::uint8_t in(int address) override { return inner_.in(address); }
  void out(int address, std::uint8_t value) override {
    inner_.out(address, value);
    if (address == kBase && ((value ^ last_) & lines::kSclk)) edges.push_back(clock_.now());
    if (address == kBase) last_ = value;
  }
  std::string name() const override { return inner_.name(); }
  std::vector<Nanos> edges;

 private:
  PortIo& inner_;
  Clock& clock_;
  std::uint8_t last_ = lines::kIdle;
};

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Stats {
  std::vector<double> phaseUs;  // each Sclk phase minus its nominal k x d units
  std::vector<double> delayUs;  // each delay's end minus its deadline
  double cpu = 0;
  double wall = 0;
  int transfers = 0;
  int wrong = 0;  // bytes that did not arrive as sent
};

// One link on one clock, powered up once and kept ready.
struct Bench {
  explicit Bench(Clock& c)
      : clock(c), pager(protocol), port(pager, clock), edges(port, clock), lport(edges, clock, tone) {
    if (lport.PowerOn(kBase, 8000, 60) != 0) {
      std::fprintf(stderr, "virtual pager did not power up\n");
      std::exit(1);
    }
  }
  LatenessClock clock;
  EchoProtocol protocol;
  VirtualPager pager;
  VirtualPort port;
  EdgePort edges;
  SilentTone tone;
  LPort lport;
};

using Send = int (LPort::*)(int, int, int, int);
using Receive = int (LPort::*)(int, int, int);
constexpr Send kSend[] = {&LPort::TxData, &LPort::TxData2, &LPort::TxData3};
constexpr Receive kReceive[] = {&LPort::RxData, &LPort::RxData2, &LPort::RxData3};

// `count` transfers of variant k, alternately sent and received, d = 1.
void RunBlock(Bench& b, Stats& s, int k, int count) {
  const double cpu0 = CpuSeconds();
  const Nanos wall0 = b.clock.now();
  b.clock.lateUs.clear();
  b.clock.recording = true;
  const double nominal = static_cast<double>((k * UnitsToNanos(1)).count());
  b.protocol.units = k;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t value = static_cast<std::uint8_t>((s.transfers + i) * 37);
    b.edges.edges.clear();
    if ((b.lport.*kSend[k - 1])(kBase, value, 2000, 1) != 0) ++s.wrong;
    if ((b.lport.*kReceive[k - 1])(kBase, 2000, 1) != static_cast<std::uint8_t>(~value)) ++s.wrong;
    // Sixteen Sclk edges per byte; each of the 15 phases between them holds
    // one wait point. The pair of bytes gives 30.
    const auto& e = b.edges.edges;
    for (std::size_t j = 1; j < e.size(); ++j) {
      if (j == 16) continue;  // from one byte's last edge to the next byte's first
      s.phaseUs.push_back((static_cast<double>((e[j] - e[j - 1]).count()) - nominal) / 1000);
    }
  }
  b.clock.recording = false;
  s.delayUs.insert(s.delayUs.end(), b.clock.lateUs.begin(), b.clock.lateUs.end());
  s.transfers += 2 * count;
  s.cpu += CpuSeconds() - cpu0;
  s.wall += std::chrono::duration<double>(b.clock.now() - wall0).count();
}

struct Idle {
  double cpu = 0;
  double wall = 0;
  double lateUs = 0;
};

// Power-up with no pager on the cable: the whole time-out is spent polling
// for Sdata to be pulled low, as a production run does between pagers.
Idle RunAbsent(Clock& clock, int timeoutUnits) {
  EchoProtocol protocol;
  WireFaults faults;
  faults.absent = true;
  VirtualPager pager(protocol, {}, faults);
  VirtualPort port(pager, clock);
  SilentTone tone;
  LPort lport(port, clock, tone);
  lport.OutPort(kBase, 0xDD);
  const double cpu0 = CpuSeconds();
  const Nanos t0 = clock.now();
  if (lport.SdataLow(kBase + 1, timeoutUnits) != -1) std::fprintf(stderr, "time-out expected\n");
  const Nanos elapsed = clock.now() - t0;
  return {CpuSeconds() - cpu0, std::chrono::duration<double>(elapsed).count(),
          static_cast<double>((elapsed - UnitsToNanos(timeoutUnits)).count()) / 1000};
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

void Row(const char* name, int k, const std::vector<double>& v, const Stats& s) {
  std::printf("%-9s k=%d %6zu %8.2f %8.2f %8.2f %9.1f %6.1f%% %5d\n", name, k, v.size(), Percentile(v, 0.0),
              Percentile(v, 0.5), Percentile(v, 0.99), Percentile(v, 1.0), 100 * s.cpu / s.wall, s.wrong);
}

}  // namespace
}  // namespace zelpaq

int main(int argc, char** argv) {
  using namespace zelpaq;
  // Bytes per clock, split over the three timings: k = 1 is the tightest,
  // k = 2 and 3 are what the operations use.
  const int total = argc > 1 ? std::atoi(argv[1]) : 1500;
  const int perK[3] = {total * 55 / 100, total * 28 / 100, total * 17 / 100};
  constexpr int kBlock = 50;           // byte pairs per block
  constexpr int kTimeoutUnits = 4000;  // 2.0 s, as the operations use

  MonotonicClock monotonic;
  BusyClock busy;
  Bench sleeping(monotonic);
  Bench spinning(busy);
  Stats sleepStats[3], busyStats[3];

  std::printf(
      "link benchmark, real time on the virtual pager: %d bytes per clock (k=1/2/3: %d/%d/%d), d = 1 unit "
      "(%.1f us),\nsleep+spin and busy wait in alternating blocks of %d send+receive pairs\n",
      perK[0] + perK[1] + perK[2], perK[0], perK[1], perK[2], static_cast<double>(UnitsToNanos(1).count()) / 1000,
      kBlock);
  // Each block on a fresh thread: the link's clock tunes the threads it
  // sleeps on, and the baseline must run as the original did.
  for (int k = 1; k <= 3; ++k) {
    for (int done = 0; done < perK[k - 1] / 2; done += kBlock) {
      const int count = std::min(kBlock, perK[k - 1] / 2 - done);
      std::thread([&] { RunBlock(sleeping, sleepStats[k - 1], k, count); }).join();
      std::thread([&] { RunBlock(spinning, busyStats[k - 1], k, count); }).join();
    }
  }
  Idle sleepIdle, busyIdle;
  std::thread([&] { sleepIdle = RunAbsent(monotonic, kTimeoutUnits); }).join();
  std::thread([&] { busyIdle = RunAbsent(busy, kTimeoutUnits); }).join();

  std::printf("\nlateness in us against the nominal length; cpu = share of one core while transferring\n");
  std::printf("%-13s %6s %8s %8s %8s %9s %7s %5s\n", "", "count", "min", "median", "p99", "max", "cpu", "wrong");
  bool neverEarly = true;
  for (int k = 1; k <= 3; ++k) {
    std::printf("delays\n");
    Row("  sleep", k, sleepStats[k - 1].delayUs, sleepStats[k - 1]);
    Row("  busy", k, busyStats[k - 1].delayUs, busyStats[k - 1]);
    std::printf("Sclk phases\n");
    Row("  sleep", k, sleepStats[k - 1].phaseUs, sleepStats[k - 1]);
    Row("  busy", k, busyStats[k - 1].phaseUs, busyStats[k - 1]);
    for (const Stats* st : {&sleepStats[k - 1], &busyStats[k - 1]})
      neverEarly = neverEarly && Percentile(st->delayUs, 0) >= 0 && Percentile(st->phaseUs, 0) >= 0 && st->wrong == 0;
  }
  std::printf(
      "\nwaiting out a %.1f s time-out with no pager: sleep+spin %.1f%% of a core (%.1f us late), "
      "busy wait %.1f%% (%.1f us late)\n",
      sleepIdle.wall, 100 * sleepIdle.cpu / sleepIdle.wall, sleepIdle.lateUs, 100 * busyIdle.cpu / busyIdle.wall,
      busyIdle.lateUs);
  std::printf("guard before each deadline at the end: %.1f us; wire violations seen by the pagers: %d, %d\n",
              static_cast<double>(monotonic.spinGuard().guard().count()) / 1000, sleeping.pager.violations(),
              spinning.pager.violations());
  std::printf("never early, every byte right: %s\n", neverEarly ? "yes" : "NO");
  return neverEarly ? 0 : 1;
}
