// SPDX-License-Identifier: GPL-3.0-or-later
// A whole write on the virtual pager in real time, waited out three ways in
// turn so that all three see the same host: the link's own clock (sleep, then
// spin for the guard), a plain absolute clock_nanosleep to each deadline, and
// a pure busy wait. For each write it gives the wall time against the PC's
// nominal waits, the CPU the writing thread took, and how far each wait point
// on the line trace overshot its nominal length. A wait point shorter than
// nominal, a failed write or a timing fault seen by the pager fails the run.
//
// usage: ops_bench [rounds]           the three ways, interleaved (default 3)
//        ops_bench curve [rounds]     the link's clock under several guard
//                                     policies, with the plain sleep (default 2)
//        ops_bench backends [rounds]  the parallel port's path beside an FTDI
//                                     adapter's on the simulated FT232H and
//                                     FT232R (default 3)
// Each write takes about 6.2 s of real time.
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FtdiSim.h"
#include "image/EntryRules.h"
#include "image/PagerImage.h"
#include "link/Clock.h"
#include "link/FtdiPort.h"
#include "link/LPort.h"
#include "ops/OperationHost.h"
#include "ops/PagerOperations.h"
#include "virtual/ProgrammingProtocol.h"
#include "virtual/VirtualPager.h"
#include "virtual/VirtualPort.h"

namespace zelpaq {
namespace {

constexpr int kBase = 0x378;
constexpr int kL = static_cast<int>(kImageSize);

std::int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The PC's own waits in delay units: the power-up's settling, 17 x k units a
// byte once the pager has answered its request (k = 2, the closing byte 3),
// and the ending's pauses and beep. The pager's answers come on top.
constexpr int kPowerOnUnits = 1 + 60;
constexpr int kBeepUnits = 6 * 210;
constexpr int kWriteBytes = 2 + 1 + 1 + (kL + 2) + 1 + (kL + 2) + 1;  // then the closing byte
constexpr int kWriteUnits = kPowerOnUnits + kWriteBytes * 17 * 2 + 4 * 100 + 17 * 3 + 5 * 200 + kBeepUnits;

// Baseline: one absolute clock_nanosleep to each deadline; notes how late
// each wake-up is, the measure of how slow the host is to wake a thread.
class PlainSleepClock final : public Clock {
 public:
  Nanos now() override { return Nanos(MonotonicNs() - start_); }
  void sleepUntil(Nanos deadline) override {
    if (now() >= deadline) return;
    const std::int64_t at = start_ + deadline.count();
    const timespec ts{static_cast<time_t>(at / 1'000'000'000), static_cast<long>(at % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
    lateUs.push_back(static_cast<double>(MonotonicNs() - at) * 1e-3);
  }
  void pollPause(Nanos deadline) override { sleepUntil(std::min(now() + MonotonicClock::kPollPause, deadline)); }
  std::vector<double> lateUs;

 private:
  std::int64_t start_ = MonotonicNs();
};

// Baseline: every wait spins on the clock, as the original program did.
class BusyClock final : public Clock {
 public:
  Nanos now() override { return Nanos(MonotonicNs() - start_); }
  void sleepUntil(Nanos deadline) override {
    while (now() < deadline) {
    }
  }
  void pollPause(Nanos) override {}

 private:
  std::int64_t start_ = MonotonicNs();
};

// The line trace: every write of the data register and every read of the
// status register, stamped when the access has happened.
struct Access {
  std::int64_t ns;
  std::uint8_t value;
  bool write;
};

class TracePort final : public PortIo {
 public:
  explicit TracePort(PortIo& inner) : inner_(inner) { log.reserve(1 << 16); }
  std::uint8_t in(int address) override {
    const std::uint8_t value = inner_.in(address);
    if (address == kBase + 1) log.push_back({MonotonicNs(), value, false});
    return value;
  }
  void out(int address, std::uint8_t value) override {
    inner_.out(address, value);
    if (address == kBase) log.push_back({MonotonicNs(), value, true});
  }
  std::string name() const override { return inner_.name(); }
  std::vector<Access> log;

 private:
  PortIo& inner_;
};

// Every wait point of every byte that the trace bounds on both sides: in a
// send, from the answered request to the first Sclk edge, the 15 phases
// between its 16 edges and the last edge to the release of Sdata (where the
// release is seen); in a
// receive, the 15 phases between its edges (the data line is handed over with
// no wait, and the last two wait points end at no access).
struct PhaseFigures {
  std::vector<double> overUs;  // length minus nominal
  int bytes = 0;
  int tooShort = 0;
  std::string error;
};

PhaseFigures CheckPhases(const std::vector<Access>& log) {
  PhaseFigures f;
  std::vector<std::int64_t> edges;
  std::uint8_t last = lines::kIdle;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const Access& a = log[i];
    if (!a.write) continue;
    // A byte request: Sdata falls while Sclk is released.
    const bool request =
        (last & lines::kSdata) && (last & lines::kSclk) && (a.value & lines::kSclk) && !(a.value & lines::kSdata);
    last = a.value;
    if (!request) continue;
    std::size_t j = i + 1;
    while (j < log.size() && !log[j].write && !(log[j].value & lines::kSclk)) ++j;
    if (j >= log.size() || log[j].write) {
      f.error = "byte request " + std::to_string(f.bytes) + " unanswered";
      return f;
    }
    const std::int64_t answered = log[j].ns;
    edges.clear();
    bool receiving = false;
    std::uint8_t level = last;
    for (++j; j < log.size() && edges.size() < 16; ++j) {
      if (!log[j].write) continue;
      if ((log[j].value ^ level) & lines::kSclk) {
        edges.push_back(log[j].ns);
      } else if (edges.empty() && (log[j].value & lines::kSdata)) {
        receiving = true;  // Sdata handed to the pager before the first edge
      }
      level = log[j].value;
    }
    if (edges.size() < 16) {
      f.error = "byte " + std::to_string(f.bytes) + " has " + std::to_string(edges.size()) + " Sclk edges";
      return f;
    }
    // The write clocks every byte with k = 2 but the closing one, the last.
    const int k = f.bytes == kWriteBytes ? 3 : 2;
    const std::int64_t nominal = (k * UnitsToNanos(1)).count();
    auto phase = [&](std::int64_t from, std::int64_t to) {
      f.overUs.push_back(static_cast<double>(to - from - nominal) * 1e-3);
      f.tooShort += to - from < nominal;
    };
    if (!receiving) {
      phase(answered, edges[0]);
      while (j < log.size() && !log[j].write) ++j;
      if (j >= log.size()) {
        f.error = "no release of Sdata after byte " + std::to_string(f.bytes);
        return f;
      }
      // On an adapter's pins only changes show: a release that moves no
      // line (the last bit was 1) bounds no phase there.
      if ((log[j].value & lines::kPower) && (log[j].value & lines::kSdata)) phase(edges[15], log[j].ns);
    }
    for (std::size_t e = 1; e < 16; ++e) phase(edges[e - 1], edges[e]);
    ++f.bytes;
    i = j - 1;
    last = level;
  }
  if (f.bytes != kWriteBytes + 1) f.error = "trace holds " + std::to_string(f.bytes) + " bytes";
  return f;
}

class QuietHost final : public OperationHost {
 public:
  void ProgressReset(int) override {}
  void ProgressStep() override {}
  void ShowStatus(const char*) override {}
};

struct WriteFigures {
  double wall = 0;
  double cpu = 0;
  bool ok = false;
  int violations = 0;
  PhaseFigures phases;
};

// The write itself on a thread of its own, set up as the link sets up the
// threads it waits on, so that only the way of waiting differs.
void TimeWrite(LPort& lport, WriteFigures& f) {
  QuietHost host;
  PagerOperations ops(lport, host);
  const PasswordBcd password = PackPasswordBcd(kDefaultProgPassword);
  PagerImage image = NewImage();
  image[76] = 'B';
  std::thread([&] {
    TuneThreadForWaits();
    const double cpu0 = ThreadCpuSeconds();
    const std::int64_t wall0 = MonotonicNs();
    f.ok = ops.WritePager(kBase, password.data(), image.data(), kL).ok;
    f.wall = static_cast<double>(MonotonicNs() - wall0) * 1e-9;
    f.cpu = ThreadCpuSeconds() - cpu0;
  }).join();
}

// One write with a fresh pager on the parallel port's path.
WriteFigures RunWrite(Clock& clock) {
  ProgrammingProtocol protocol(NewImage());
  VirtualPager pager(protocol);
  VirtualPort port(pager, clock, kBase);
  TracePort trace(port);
  SilentTone tone;
  LPort lport(trace, clock, tone);
  WriteFigures f;
  TimeWrite(lport, f);
  f.violations = pager.violations();
  f.phases = CheckPhases(trace.log);
  return f;
}

// What the simulated chip waits on: the link's clock read, and a plain sleep
// for each wait, as a thread blocked on a USB transfer sleeps in the kernel.
class UsbWaitClock final : public Clock {
 public:
  explicit UsbWaitClock(Clock& link) : link_(link) {}
  Nanos now() override { return link_.now(); }
  void sleepUntil(Nanos deadline) override {
    const Nanos wait = deadline - link_.now();
    if (wait <= Nanos(0)) return;
    const timespec ts{static_cast<time_t>(wait.count() / 1'000'000'000),
                      static_cast<long>(wait.count() % 1'000'000'000)};
    timespec left{};
    timespec next = ts;
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &next, &left) == EINTR) next = left;
  }
  void pollPause(Nanos deadline) override { sleepUntil(std::min(now() + MonotonicClock::kPollPause, deadline)); }

 private:
  Clock& link_;
};

// An FTDI adapter's back-end on a simulated chip in real time, kept across
// the writes as a production run keeps it: it measures the chip's clock once.
struct FtdiBackEnd {
  FtdiBackEnd(ftdisim::ChipModel chip, Clock& link)
      : model(std::move(chip)), usb(link), port(FtdiAddress{}, DefaultFtdiPins(), kBase, link) {}
  ftdisim::ChipModel model;
  UsbWaitClock usb;
  FtdiPort port;
  double calibration = 0;  // seconds the first claim took
};

// The pins the chip drove and the samples it took, from the cable: every
// change of the PC's lines, and a sample's lines whenever they changed or the
// PC has moved a line since the last one kept (the first look after it).
WriteFigures RunFtdiWrite(FtdiBackEnd& backEnd, Clock& link) {
  ProgrammingProtocol protocol(NewImage());
  VirtualPager pager(protocol);
  std::vector<Access> log;
  log.reserve(1 << 16);
  bool moved = true;
  std::uint8_t seen = 0xFF;
  ftdisim::Cable cable{.pager = &pager, .clock = &backEnd.usb, .pins = DefaultFtdiPins()};
  cable.tap = [&](Nanos at, std::uint8_t reg) {
    log.push_back({at.count(), reg, true});
    moved = true;
  };
  cable.look = [&](Nanos at, std::uint8_t lines) {
    if (!moved && lines == seen) return;
    log.push_back({at.count(), static_cast<std::uint8_t>(BitBangPort::kStatusRest | lines), false});
    moved = false;
    seen = lines;
  };
  ftdisim::Attach({backEnd.model}, {cable});
  if (backEnd.port.samplePeriod() == Nanos(0)) {
    const std::int64_t start = MonotonicNs();
    backEnd.port.claim();
    backEnd.port.release();
    backEnd.calibration = static_cast<double>(MonotonicNs() - start) * 1e-9;
  }
  log.clear();
  moved = true;
  SilentTone tone;
  LPort lport(backEnd.port, link, tone);
  WriteFigures f;
  TimeWrite(lport, f);
  ftdisim::DetachAll();
  f.violations = pager.violations();
  f.phases = CheckPhases(log);
  return f;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

double NominalSeconds() { return static_cast<double>(UnitsToNanos(kWriteUnits).count()) * 1e-9; }

std::string Note(const char* fmt, double a, double b = 0) {
  char text[96];
  std::snprintf(text, sizeof text, fmt, a, b);
  return text;
}

// Time some task on this machine waited for a CPU (/proc/pressure/cpu), in
// microseconds since boot; -1 where the kernel does not tell.
double CpuStallUs() {
  double total = -1;
  if (std::FILE* f = std::fopen("/proc/pressure/cpu", "r")) {
    if (std::fscanf(f, "some avg10=%*f avg60=%*f avg300=%*f total=%lf", &total) != 1) total = -1;
    std::fclose(f);
  }
  return total;
}

// How much other work competed for the CPUs while it lived: the share of
// that time in which some task waited for one.
class Pressure {
 public:
  Pressure() : stall_(CpuStallUs()), at_(MonotonicNs()) {}
  double share() const {
    const double stall = CpuStallUs();
    if (stall < 0 || stall_ < 0) return -1;
    return (stall - stall_) / (static_cast<double>(MonotonicNs() - at_) * 1e-3);
  }

 private:
  double stall_;
  std::int64_t at_;
};

// The host's state while the plain sleep and ours wrote. Busy: other work kept
// some task waiting for a CPU a tenth of the time or more (a quiet host shows
// 1-5%). Otherwise quiet or slow-waking by how late a plain sleep wakes at the
// median.
std::string HostState(double medianLateUs, double pressure) {
  const char* state = pressure >= 0.1 ? "busy" : medianLateUs < 70 ? "quiet" : "slow-waking";
  return Note("wake-up late p50 %.0f us, CPU pressure %.0f%%: ", medianLateUs, 100 * pressure) + state;
}

struct Way {
  const char* name;
  Clock* clock;
};

// Prints one table row; false when the write failed or a wait point was short.
bool Row(int round, const char* name, const WriteFigures& f, const std::string& note) {
  const PhaseFigures& p = f.phases;
  std::printf("| %d | %-9s | %6.3f | %5.1f | %7.1f | %7.1f | %7.1f | %6.1f | %5zu | %3d | %s%s%s\n", round, name,
              f.wall / NominalSeconds(), 100 * f.cpu / f.wall, Percentile(p.overUs, 0.5), Percentile(p.overUs, 0.99),
              Percentile(p.overUs, 1.0), Percentile(p.overUs, 0.0), p.overUs.size(), p.tooShort, note.c_str(),
              f.ok && f.violations == 0 ? "" : " WRITE FAILED", p.error.empty() ? "" : (" " + p.error).c_str());
  return f.ok && f.violations == 0 && p.error.empty() && p.tooShort == 0;
}

void Header(const char* first) {
  std::printf("| round | %-9s | wall/nominal | cpu %% | p50 us | p99 us | max us | min us | phases | short | |\n",
              first);
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
}

int WayIndex(const Way (&ways)[3], const Clock* clock) {
  for (int i = 0; i < 3; ++i)
    if (ways[i].clock == clock) return i;
  return 0;
}

// The goals for the link's clock in one round, against the plain sleep.
std::string Verdict(int round, const WriteFigures& ours, const WriteFigures& plain) {
  const double ratio = ours.wall / NominalSeconds();
  const double cpu = 100 * ours.cpu / ours.wall;
  const double p99 = Percentile(ours.phases.overUs, 0.99);
  const double plainP99 = Percentile(plain.phases.overUs, 0.99);
  char text[200];
  std::snprintf(text, sizeof text,
                "round %d goals: wall %.4f <= 1.05 x nominal %s; cpu %.1f%% <= 30%% %s; "
                "p99 %.1f us < plain's %.1f us %s",
                round, ratio, ratio <= 1.05 ? "met" : "MISSED", cpu, cpu <= 30 ? "met" : "MISSED", p99, plainP99,
                p99 < plainP99 ? "met" : "MISSED");
  return text;
}

std::string GuardNote(const MonotonicClock& clock) {
  return Note("guard %.0f us, cap %.0f us", static_cast<double>(clock.spinGuard().guard().count()) * 1e-3,
              static_cast<double>(clock.spinGuard().cap().count()) * 1e-3);
}

// Power-up with no pager on the cable: the whole time-out is spent polling
// for Sdata, as a production run does between pagers.
bool RunAbsent(Clock& clock) {
  constexpr int kTimeoutUnits = 4000;  // 2.0 s, as the operations use
  ProgrammingProtocol protocol(NewImage());
  WireFaults faults;
  faults.absent = true;
  VirtualPager pager(protocol, {}, faults);
  VirtualPort port(pager, clock, kBase);
  SilentTone tone;
  LPort lport(port, clock, tone);
  lport.OutPort(kBase, 0xDD);
  int result = 0;
  double cpu = 0;
  double wall = 0;
  std::thread([&] {
    TuneThreadForWaits();
    const double cpu0 = ThreadCpuSeconds();
    const std::int64_t wall0 = MonotonicNs();
    result = lport.SdataLow(kBase + 1, kTimeoutUnits);
    wall = static_cast<double>(MonotonicNs() - wall0) * 1e-9;
    cpu = ThreadCpuSeconds() - cpu0;
  }).join();
  std::printf(
      "waiting out a %.1f s time-out with no pager: %.2f%% of a core (goal < 5%%: %s), ended %.0f us after "
      "the time-out\n",
      wall, 100 * cpu / wall, cpu < 0.05 * wall ? "met" : "MISSED",
      (wall - static_cast<double>(UnitsToNanos(kTimeoutUnits).count()) * 1e-9) * 1e6);
  if (result != -1) std::printf("FAILED: the wait did not time out\n");
  return result == -1;
}

int Compare(int rounds) {
  MonotonicClock ours;  // kept for the whole run, as a production run keeps it
  std::printf(
      "write on the virtual pager in real time; nominal %.3f s (%d units of the PC's own waits)\n"
      "over = each wait point's length minus its nominal k x d units, from the line trace\n\n",
      NominalSeconds(), kWriteUnits);
  Header("way");
  bool ok = true;
  std::vector<std::string> verdicts;
  for (int round = 1; round <= rounds; ++round) {
    PlainSleepClock plain;
    BusyClock busy;
    Way ways[] = {{"ours", &ours}, {"plain", &plain}, {"busy", &busy}};
    std::rotate(ways, ways + (round - 1) % 3, ways + 3);  // no way always first
    WriteFigures figures[3];
    // Other work competing during the plain sleep's write or ours (the busy
    // wait adds its own): the round's state is the worse of the two, so a
    // round in which only our write met a build is not called quiet.
    double share = -1;
    for (int i = 0; i < 3; ++i) {
      const Pressure pressure;
      figures[i] = RunWrite(*ways[i].clock);
      if (ways[i].clock != &busy) share = std::max(share, pressure.share());
    }
    const double late = Percentile(plain.lateUs, 0.5);
    for (int i = 0; i < 3; ++i) {
      std::string note;
      if (ways[i].clock == &ours) note = GuardNote(ours);
      if (ways[i].clock == &plain) note = HostState(late, share);
      ok = Row(round, ways[i].name, figures[i], note) && ok;
    }
    verdicts.push_back(Verdict(round, figures[WayIndex(ways, &ours)], figures[WayIndex(ways, &plain)]));
  }
  std::printf("\n");
  for (const std::string& v : verdicts) std::printf("%s\n", v.c_str());
  ok = RunAbsent(ours) && ok;
  std::printf("every write done, no wait point short of nominal: %s\n", ok ? "yes" : "NO");
  return ok ? 0 : 1;
}

// The same write on the virtual clock: what the chip's USB latency model
// alone adds to the nominal time, with no host in the way.
double ModelRatio(const ftdisim::ChipModel& chip) {
  VirtualClock clock;
  ProgrammingProtocol protocol(NewImage());
  VirtualPager pager(protocol);
  ftdisim::Attach({chip}, {ftdisim::Cable{.pager = &pager, .clock = &clock, .pins = DefaultFtdiPins()}});
  FtdiPort port(FtdiAddress{}, DefaultFtdiPins(), kBase, clock);
  port.claim();
  port.release();
  SilentTone tone;
  LPort lport(port, clock, tone);
  QuietHost host;
  PagerOperations ops(lport, host);
  const PasswordBcd password = PackPasswordBcd(kDefaultProgPassword);
  PagerImage image = NewImage();
  image[76] = 'B';
  const Nanos start = clock.now();
  const bool ok = ops.WritePager(kBase, password.data(), image.data(), kL).ok;
  const double ratio = static_cast<double>((clock.now() - start).count()) * 1e-9 / NominalSeconds();
  ftdisim::DetachAll();
  return ok && pager.violations() == 0 ? ratio : -1;
}

// The back-ends side by side: the parallel port's path as above (the link's
// clock, the virtual pager behind the port), and an FTDI adapter's on the
// simulated FT232H and FT232R with their USB latency, each write in real
// time, in an order that rotates from round to round.
int Backends(int rounds) {
  struct Goal {
    const char* name;
    double wall;  // wall/nominal at most
  };
  MonotonicClock parallelClock;
  MonotonicClock ft232hClock;
  MonotonicClock ft232rClock;
  FtdiBackEnd ft232h(ftdisim::Ft232h("FT1ABCDE"), ft232hClock);
  FtdiBackEnd ft232r(ftdisim::Ft232r("A10K1234"), ft232rClock);
  std::printf(
      "write in real time on each back-end; nominal %.3f s (%d units of the PC's own waits)\n"
      "over = each wait point's length minus its nominal k x d units, from the lines (the chip's pins on an\n"
      "adapter); cpu = the writing thread's, the simulated chip's own work included\n\n",
      NominalSeconds(), kWriteUnits);
  std::printf("the latency model alone, on the virtual clock: FT232H %.4f, FT232R %.4f x nominal\n\n",
              ModelRatio(ftdisim::Ft232h("FT1ABCDE")), ModelRatio(ftdisim::Ft232r("A10K1234")));
  Header("back-end");
  bool ok = true;
  std::vector<std::string> verdicts;
  for (int round = 1; round <= rounds; ++round) {
    struct Run {
      const char* name;
      double goal;
      WriteFigures figures;
    };
    Run runs[] = {{"parallel", 1.05, {}}, {"FT232H", 1.02, {}}, {"FT232R", 1.10, {}}};
    int order[] = {0, 1, 2};
    std::rotate(order, order + (round - 1) % 3, order + 3);
    double share = -1;
    for (int i : order) {
      const Pressure pressure;
      if (i == 0) runs[i].figures = RunWrite(parallelClock);
      if (i == 1) runs[i].figures = RunFtdiWrite(ft232h, ft232hClock);
      if (i == 2) runs[i].figures = RunFtdiWrite(ft232r, ft232rClock);
      share = std::max(share, pressure.share());
    }
    std::string goals;
    for (int i : order) {
      const WriteFigures& f = runs[i].figures;
      std::string note = i == 0 ? GuardNote(parallelClock) : "";
      if (i == 1 && round == 1) note = Note("chip clock measured in %.2f s", ft232h.calibration);
      if (i == 2 && round == 1) note = Note("chip clock measured in %.2f s", ft232r.calibration);
      ok = Row(round, runs[i].name, f, note) && ok;
      const double ratio = f.wall / NominalSeconds();
      const double cpu = 100 * f.cpu / f.wall;
      const double cpuGoal = i == 0 ? 30 : 5;
      char text[160];
      std::snprintf(text, sizeof text, "%s%s wall %.4f <= %.2f %s, cpu %.1f%% < %.0f%% %s", goals.empty() ? "" : "; ",
                    runs[i].name, ratio, runs[i].goal, ratio <= runs[i].goal ? "met" : "MISSED", cpu, cpuGoal,
                    cpu < cpuGoal ? "met" : "MISSED");
      goals += text;
    }
    verdicts.push_back(Note("round %.0f (CPU pressure %.0f%%): ", round, 100 * share) + goals);
  }
  std::printf("\n");
  for (const std::string& v : verdicts) std::printf("%s\n", v.c_str());
  std::printf("every write done, no wait point short of nominal: %s\n", ok ? "yes" : "NO");
  return ok ? 0 : 1;
}

// The trade-off of the guard: the link's clock under several policies, each
// kept across the rounds, with the plain sleep in every round for the state.
int Curve(int rounds) {
  struct Setting {
    const char* name;
    GuardPolicy policy;
  };
  using std::chrono::microseconds;
  using std::chrono::milliseconds;
  // A fixed guard: the largest recent lateness (so, in practice, the cap),
  // with no share, budget or back-off.
  auto fixed = [](int us) { return GuardPolicy{1.0, 1.0, 1.0, microseconds(us), 0.0}; };
  const Setting settings[] = {
      {"fixed25", fixed(25)},
      {"fixed50", fixed(50)},
      {"fixed100", fixed(100)},
      {"fixed200", fixed(200)},
      {"fixed400", fixed(400)},
      {"b.05", {0.95, 0.5, 0.05, milliseconds(5), 0.25}},
      {"b.2", {0.95, 0.5, 0.2, milliseconds(5), 0.25}},
      {"b.5", {0.95, 0.5, 0.5, milliseconds(5), 0.25}},
      {"cut.5", {0.95, 0.5, 0.2, milliseconds(5), 0.5}},
      {"nobackoff", {0.95, 0.5, 0.2, milliseconds(5), 0.0}},
      {"cap250", {0.90, 1.0, 1.0, microseconds(250), 0.0}},
  };
  constexpr std::size_t kSettings = std::size(settings);
  std::vector<std::unique_ptr<MonotonicClock>> clocks;
  for (const Setting& s : settings) clocks.push_back(std::make_unique<MonotonicClock>(s.policy));
  std::printf(
      "guard policies: fixedN = a guard of N us on every wait; b.N = the adaptive rule with a CPU budget of\n"
      "N (b.2 is the default: quantile .95 of the lateness, at most half the wait, a quarter off its cap at\n"
      "each preempted spin); cut.5 = b.2 taking half off; nobackoff = b.2 without the back-off; cap250 = the\n"
      "earlier rule (quantile .90, at most 250 us, no budget, no back-off) with one wake-up per wait point\n\n");
  Header("policy");
  bool ok = true;
  for (int round = 1; round <= rounds; ++round) {
    const Pressure pressure;
    PlainSleepClock plain;
    const WriteFigures base = RunWrite(plain);
    const double late = Percentile(plain.lateUs, 0.5);
    ok = Row(round, "plain", base, HostState(late, pressure.share())) && ok;
    for (std::size_t i = 0; i < kSettings; ++i) {
      const std::size_t s = (i + static_cast<std::size_t>(round - 1) * 3) % kSettings;
      const WriteFigures f = RunWrite(*clocks[s]);
      ok = Row(round, settings[s].name, f, GuardNote(*clocks[s])) && ok;
    }
  }
  std::printf("every write done, no wait point short of nominal: %s\n", ok ? "yes" : "NO");
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace zelpaq

int main(int argc, char** argv) {
  const std::string mode =
      argc > 1 && (std::strcmp(argv[1], "curve") == 0 || std::strcmp(argv[1], "backends") == 0) ? argv[1] : "";
  const char* count = argc > (mode.empty() ? 1 : 2) ? argv[mode.empty() ? 1 : 2] : nullptr;
  const int rounds = count != nullptr ? std::atoi(count) : (mode == "curve" ? 2 : 3);
  if (rounds < 0 || (rounds == 0 && mode != "backends")) {
    std::fprintf(stderr, "usage: ops_bench [rounds] | ops_bench curve [rounds] | ops_bench backends [rounds]\n");
    return 2;
  }
  if (mode == "curve") return zelpaq::Curve(rounds);
  if (mode == "backends") return zelpaq::Backends(rounds);
  return zelpaq::Compare(rounds);
}
