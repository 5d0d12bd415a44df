// Real-time timing of the link against the virtual pager: how long each Sclk
// phase really lasts against its nominal k x d units, what the transfers cost
// in CPU, and what waiting out a time-out for an absent pager costs. The
// original's pure busy wait runs side by side, in alternating blocks, as the
// baseline.
//
// usage: link_bench [transfers per clock, default 2000]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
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

// Alternates: a byte from the PC, then one to the PC.
class EchoProtocol final : public PagerProtocol {
 public:
  void powerUp() override { next_ = true; }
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
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Stats {
  std::vector<double> overshootUs;  // measured phase - nominal
  std::vector<double> delayLateUs;  // each delay's end - its deadline
  double cpu = 0;
  double wall = 0;
  int transfers = 0;
  int wrong = 0;       // bytes that did not arrive as sent
  int violations = 0;  // what the strict pager objected to
  double idleCpu = 0;
  double idleWall = 0;
  double timeoutLateUs = 0;
};

// One link on one clock, powered up once and kept ready.
struct Bench {
  explicit Bench(Clock& c) : clock(c), pager(protocol), port(pager, clock), edges(port, clock), lport(edges, clock, tone) {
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

// Mostly k = 1 (the tightest phases), some k = 2 and 3 as the operations use.
int KFor(int i) { return i % 20 == 18 ? 2 : i % 20 == 19 ? 3 : 1; }

void RunBlock(Bench& b, Stats& s, int first, int count) {
  const double cpu0 = CpuSeconds();
  const Nanos wall0 = b.clock.now();
  b.clock.recording = true;
  for (int i = first; i < first + count; ++i) {
    const int k = KFor(i);
    const std::uint8_t value = static_cast<std::uint8_t>(i * 37);
    b.edges.edges.clear();
    int result;
    if (i % 2 == 0) {
      result = (b.lport.*kSend[k - 1])(kBase, value, 2000, 1);
    } else {
      result = (b.lport.*kReceive[k - 1])(kBase, 2000, 1);
      if (result != static_cast<std::uint8_t>(~static_cast<std::uint8_t>((i - 1) * 37))) ++s.wrong;
    }
    if (result < 0) ++s.wrong;
    // Sixteen Sclk edges per byte; the 15 phases between them each hold one
    // wait point of k x d units.
    const double nominal = static_cast<double>((k * UnitsToNanos(1)).count());
    for (std::size_t e = 1; e < b.edges.edges.size(); ++e)
      s.overshootUs.push_back((static_cast<double>((b.edges.edges[e] - b.edges.edges[e - 1]).count()) - nominal) / 1000);
    ++s.transfers;
  }
  b.clock.recording = false;
  s.cpu += CpuSeconds() - cpu0;
  s.wall += std::chrono::duration<double>(b.clock.now() - wall0).count();
}

// Power-up with no pager on the cable: the whole time-out is spent polling
// for Sdata to be pulled low, as a production run does between pagers.
void RunAbsent(Clock& clock, Stats& s, int timeoutUnits) {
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
  const int result = lport.SdataLow(kBase + 1, timeoutUnits);
  const Nanos elapsed = clock.now() - t0;
  s.idleCpu = CpuSeconds() - cpu0;
  s.idleWall = std::chrono::duration<double>(elapsed).count();
  s.timeoutLateUs = static_cast<double>((elapsed - UnitsToNanos(timeoutUnits)).count()) / 1000;
  if (result != -1) std::fprintf(stderr, "time-out expected\n");
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

void ReportDelays(const char* name, const Stats& s) {
  std::printf("%-22s %8zu %9.2f %9.2f %9.2f %9.2f\n", name, s.delayLateUs.size(), Percentile(s.delayLateUs, 0.0),
              Percentile(s.delayLateUs, 0.5), Percentile(s.delayLateUs, 0.99), Percentile(s.delayLateUs, 1.0));
}

void Report(const char* name, const Stats& s) {
  std::printf("%-22s %7d %8zu %9.2f %9.2f %9.2f %9.2f %8.1f%% %6d %6d %10.1f%% %10.1f\n", name, s.transfers,
              s.overshootUs.size(), Percentile(s.overshootUs, 0.0), Percentile(s.overshootUs, 0.5),
              Percentile(s.overshootUs, 0.99), Percentile(s.overshootUs, 1.0), 100 * s.cpu / s.wall, s.wrong,
              s.violations, 100 * s.idleCpu / s.idleWall, s.timeoutLateUs);
}

}  // namespace
}  // namespace zelpaq

int main(int argc, char** argv) {
  using namespace zelpaq;
  const int transfers = argc > 1 ? std::atoi(argv[1]) : 2000;
  constexpr int kBlock = 100;
  constexpr int kTimeoutUnits = 4000;  // 2.0 s, as the operations use

  MonotonicClock monotonic;
  BusyClock busy;
  Bench sleeping(monotonic);
  Bench spinning(busy);
  Stats sleepStats, busyStats;

  std::printf("link benchmark: %d transfers per clock in blocks of %d, alternating; d = 1 unit (%.1f us)\n",
              transfers, kBlock, static_cast<double>(UnitsToNanos(1).count()) / 1000);
  for (int first = 0; first < transfers; first += kBlock) {
    const int count = std::min(kBlock, transfers - first);
    RunBlock(sleeping, sleepStats, first, count);
    RunBlock(spinning, busyStats, first, count);
  }
  sleepStats.delayLateUs = sleeping.clock.lateUs;
  busyStats.delayLateUs = spinning.clock.lateUs;
  sleepStats.violations = sleeping.pager.violations();
  busyStats.violations = spinning.pager.violations();
  RunAbsent(monotonic, sleepStats, kTimeoutUnits);
  RunAbsent(busy, busyStats, kTimeoutUnits);

  std::printf("\nDelays (one unit each here): end minus deadline, in us\n");
  std::printf("%-22s %8s %9s %9s %9s %9s\n", "clock", "delays", "min", "median", "p99", "max");
  ReportDelays("sleep+spin (new)", sleepStats);
  ReportDelays("busy wait (original)", busyStats);
  std::printf("\nSclk phases: measured length minus nominal k x d units, in us (no phase may be shorter)\n");
  std::printf("%-22s %7s %8s %9s %9s %9s %9s %9s %6s %6s %11s %10s\n", "clock", "bytes", "phases", "min", "median",
              "p99", "max", "cpu busy", "wrong", "viol", "cpu absent", "t/o late");
  Report("sleep+spin (new)", sleepStats);
  Report("busy wait (original)", busyStats);
  std::printf("\nguard before each deadline at the end: %.1f us; absent-pager wait %.1f s (%d units)\n",
              static_cast<double>(monotonic.guard().count()) / 1000, sleepStats.idleWall, kTimeoutUnits);
  const bool neverEarly = Percentile(sleepStats.overshootUs, 0.0) >= 0 && Percentile(busyStats.overshootUs, 0.0) >= 0 &&
                          Percentile(sleepStats.delayLateUs, 0.0) >= 0 && Percentile(busyStats.delayLateUs, 0.0) >= 0;
  std::printf("never early: %s\n", neverEarly ? "yes" : "NO");
  return neverEarly && sleepStats.wrong == 0 ? 0 : 1;
}
