// A whole write (and read) on the virtual pager in real time: wall time
// against the sum of the PC's nominal waits, and the CPU it costs.
//
// usage: ops_bench [runs of each operation, default 3]
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "image/PagerImage.h"
#include "image/EntryRules.h"
#include "link/Clock.h"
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

// Counts the sleeps, i.e. the delays, so the overshoot can be shared out.
class CountingClock final : public Clock {
 public:
  explicit CountingClock(Clock& inner) : inner_(inner) {}
  Nanos now() override { return inner_.now(); }
  void sleepUntil(Nanos deadline) override {
    ++sleeps;
    inner_.sleepUntil(deadline);
  }
  void pollPause(Nanos deadline) override { inner_.pollPause(deadline); }
  long sleeps = 0;

 private:
  Clock& inner_;
};

class QuietHost final : public OperationHost {
 public:
  void ProgressReset(int) override {}
  void ProgressStep() override {}
  void ShowStatus(const char*) override {}
};

double Seconds(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The PC's own waits in delay units: the power-up's settling, 17 x k units a
// byte once the pager has answered its request, and the ending's pauses and
// beep. The pager's answers (handshake, request latency) come on top.
constexpr int kPowerOnUnits = 1 + 60;
constexpr int kBeepUnits = 6 * 210;
constexpr int ByteUnits(int k) { return 17 * k; }
constexpr int kWriteUnits = kPowerOnUnits + (2 + 1 + 1 + (kL + 2) + 1 + (kL + 2) + 1) * ByteUnits(2) + 4 * 100 +
                            ByteUnits(3) + 5 * 200 + kBeepUnits;
constexpr int kReadUnits = kPowerOnUnits + (2 + 1 + 1 + (kL + 2) + 1) * ByteUnits(3) + kBeepUnits;

// What the pager itself takes: its boot and handshake moves, and the latency
// of each answered byte request (the closing byte included).
double PagerSeconds(int requests) {
  const WireTiming t;
  const Nanos total = t.bootTime + 2 * t.handshakeStep + requests * t.answerLatency;
  return static_cast<double>(total.count()) * 1e-9;
}
constexpr int kWriteRequests = 2 + 1 + 1 + (kL + 2) + 1 + (kL + 2) + 1 + 1;
constexpr int kReadRequests = 2 + 1 + 1 + (kL + 2) + 1;

struct Figures {
  double wall = 0;
  double cpu = 0;
  long delays = 0;
  bool ok = true;
};

template <typename Operation>
Figures Measure(CountingClock& clock, Operation&& operation) {
  clock.sleeps = 0;
  const double wall0 = Seconds(CLOCK_MONOTONIC);
  const double cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  Figures f;
  f.ok = operation();
  f.wall = Seconds(CLOCK_MONOTONIC) - wall0;
  f.cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
  f.delays = clock.sleeps;
  return f;
}

void Report(const char* name, int units, int requests, const Figures& f) {
  const double nominal = static_cast<double>(UnitsToNanos(units).count()) * 1e-9;
  const double over = f.wall - nominal - PagerSeconds(requests);
  std::printf(
      "%-5s %s wall %6.3f s = nominal %6.3f s (%5d units) + pager %4.1f ms + over %6.1f ms "
      "(%5.1f us on each of %ld delays); cpu %6.1f ms, %4.1f%% of a core\n",
      name, f.ok ? "ok  " : "FAIL", f.wall, nominal, units, PagerSeconds(requests) * 1e3, over * 1e3,
      over * 1e6 / static_cast<double>(f.delays > 0 ? f.delays : 1), f.delays, f.cpu * 1e3,
      100.0 * f.cpu / f.wall);
}

int Run(int runs) {
  MonotonicClock monotonic;
  CountingClock clock(monotonic);
  ProgrammingProtocol protocol(NewImage());
  VirtualPager pager(protocol);
  VirtualPort port(pager, clock, kBase);
  SilentTone tone;
  LPort lport(port, clock, tone);
  QuietHost host;
  PagerOperations ops(lport, host);
  const PasswordBcd password = PackPasswordBcd(kDefaultProgPassword);
  PagerImage image = NewImage();
  image[76] = 'B';

  std::printf("virtual pager, monotonic clock, silent tone; nominal = the PC's own delays and wait points\n");
  int failures = 0;
  for (int i = 0; i < runs; ++i) {
    const Figures w = Measure(clock, [&] { return ops.WritePager(kBase, password.data(), image.data(), kL); });
    Report("write", kWriteUnits, kWriteRequests, w);
    const Figures r = Measure(clock, [&] { return ops.ReadPager(kBase, password.data(), kL); });
    Report("read", kReadUnits, kReadRequests, r);
    failures += !w.ok + !r.ok;
  }
  std::printf("pager saw %d timing violations\n", pager.violations());
  return failures == 0 && pager.violations() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace zelpaq

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  return zelpaq::Run(runs > 0 ? runs : 3);
}
