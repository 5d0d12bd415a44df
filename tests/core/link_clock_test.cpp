// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>

#include "link/Clock.h"

namespace zelpaq {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(ClockUnits, RoundUpAndNeverOverflow) {
  struct Case {
    std::int64_t units;
    std::int64_t nanos;
  };
  // 596 counts of 1.193182 MHz: 499504.69 ns, rounded up.
  for (const Case c : {Case{0, 0}, Case{1, 499505}, Case{2, 999010}, Case{5, 2497524}, Case{2000, 999'009'372},
                       Case{8000, 3'996'037'487}}) {
    EXPECT_EQ(UnitsToNanos(c.units).count(), c.nanos) << c.units << " units";
  }
  // The largest int argument stays positive and in proportion.
  const std::int64_t big = UnitsToNanos(INT_MAX).count();
  EXPECT_GT(big, 0);
  EXPECT_NEAR(static_cast<double>(big) / 1e9, INT_MAX * 596.0 / 1193182.0, 1e-6);
}

TEST(ClockVirtual, SleepsExactlyToTheDeadlineAndNeverBack) {
  VirtualClock clock;
  clock.sleepUntil(microseconds(500));
  EXPECT_EQ(clock.now(), microseconds(500));
  clock.sleepUntil(microseconds(200));  // already past: no move back
  EXPECT_EQ(clock.now(), microseconds(500));
  clock.advance(microseconds(30));
  EXPECT_EQ(clock.now(), microseconds(530));
}

TEST(ClockVirtual, PollPauseStepsButStopsAtTheDeadline) {
  VirtualClock clock(microseconds(20));
  clock.pollPause(microseconds(50));
  EXPECT_EQ(clock.now(), microseconds(20));
  clock.pollPause(microseconds(50));
  clock.pollPause(microseconds(50));
  EXPECT_EQ(clock.now(), microseconds(50));
  clock.pollPause(microseconds(50));
  EXPECT_EQ(clock.now(), microseconds(50));
}

TEST(ClockVirtual, ZeroPollStepStillAdvances) {
  VirtualClock clock(Nanos(0));
  clock.pollPause(microseconds(1));
  EXPECT_GT(clock.now(), Nanos(0));
}

// Feeds the guard `total` wake-ups, `high` of them `highLate` late and the
// rest `lowLate`, the late ones spread among the others.
void Feed(SpinGuard& guard, int total, int high, Nanos lowLate, Nanos highLate) {
  for (int i = 0; i < total; ++i) guard.noteLateness((i * high) % total < high ? highLate : lowLate);
}

TEST(SpinGuardLateness, CoversTheQuantileOfTheRecentWakeUps) {
  struct Case {
    double quantile;
    int high;  // of 256 wake-ups, 300 us late; the others 40 us
    Nanos guard;
  };
  for (const Case c : {Case{0.95, 13, microseconds(310)}, Case{0.95, 12, microseconds(50)},
                       Case{0.99, 3, microseconds(310)}, Case{0.99, 2, microseconds(50)}}) {
    GuardPolicy policy;
    policy.quantile = c.quantile;
    SpinGuard guard(policy);
    Feed(guard, SpinGuard::kSamples, c.high, microseconds(40), microseconds(300));
    EXPECT_EQ(guard.guard(), c.guard) << "quantile " << c.quantile << ", " << c.high << " late";
  }
}

TEST(SpinGuardLateness, FollowsTheHostBothWaysWithAFloor) {
  SpinGuard guard;
  Feed(guard, SpinGuard::kRefreshEvery - 1, 0, microseconds(400), microseconds(400));
  EXPECT_EQ(guard.guard(), SpinGuard::kStartGuard) << "no estimate before the first refresh";
  Feed(guard, SpinGuard::kSamples, 0, microseconds(400), microseconds(400));
  EXPECT_EQ(guard.guard(), microseconds(410));
  // A whole window of quiet wake-ups, and the next estimate.
  Feed(guard, SpinGuard::kSamples + SpinGuard::kRefreshEvery, 0, microseconds(2), microseconds(2));
  EXPECT_EQ(guard.guard(), SpinGuard::kMinGuard) << "the old wake-ups are forgotten";
}

TEST(SpinGuardBounds, NeverMoreThanTheShareOfTheWaitOrTheLongestGuard) {
  struct Case {
    double maxShare;
    Nanos maxGuard;
    Nanos wait;
    Nanos spin;
  };
  for (const Case c : {Case{0.5, milliseconds(5), milliseconds(10), microseconds(310)},
                       Case{0.5, milliseconds(5), microseconds(400), microseconds(200)},
                       Case{0.25, milliseconds(5), microseconds(400), microseconds(100)},
                       Case{0.5, microseconds(250), milliseconds(10), microseconds(250)}}) {
    GuardPolicy policy;
    policy.maxShare = c.maxShare;
    policy.maxGuard = c.maxGuard;
    SpinGuard guard(policy);
    Feed(guard, SpinGuard::kSamples, 0, microseconds(300), microseconds(300));
    EXPECT_EQ(guard.forWait(milliseconds(1), c.wait), c.spin) << "wait " << c.wait.count() << " ns";
  }
}

// A host that wants long guards on every 1 ms wait: over one second the spins
// take no more than the budget (plus the credit held at the start), and the
// budget is used, not left idle.
TEST(SpinGuardBounds, SpinningStaysWithinTheCpuBudget) {
  for (const double budget : {0.0, 0.05, 0.2, 0.3}) {
    GuardPolicy policy;
    policy.cpuBudget = budget;
    SpinGuard guard(policy);
    Feed(guard, SpinGuard::kSamples, 0, microseconds(450), microseconds(450));
    Nanos t{0};
    Nanos spun{0};
    while (t < std::chrono::seconds(1)) {
      const Nanos spin = guard.forWait(t, milliseconds(1));
      EXPECT_LE(spin, microseconds(460));
      guard.noteSpin(spin, spin, false);
      spun += spin;
      t += milliseconds(1);
    }
    const double share = std::chrono::duration<double>(spun).count();
    const double credit = std::chrono::duration<double>(SpinGuard::kMaxCredit).count();
    EXPECT_LE(share, budget + credit) << "budget " << budget;
    EXPECT_GE(share, 0.95 * budget) << "budget " << budget;
  }
}

TEST(SpinGuardBackOff, PreemptedSpinsCutTheCapWholeOnesLetItGrow) {
  struct Case {
    double cut;
    Nanos caps[4];  // after each of four preempted spins
  };
  const Case cases[] = {
      {0.5, {microseconds(100), microseconds(50), microseconds(25), SpinGuard::kMinGuard}},
      {0.25, {microseconds(150), Nanos(112'500), Nanos(84'375), Nanos(63'281)}},
      {0.0, {milliseconds(5), milliseconds(5), milliseconds(5), milliseconds(5)}},
  };
  for (const Case& c : cases) {
    GuardPolicy policy;
    policy.preemptedCut = c.cut;
    SpinGuard guard(policy);
    Feed(guard, SpinGuard::kSamples, 0, microseconds(190), microseconds(190));
    Nanos spin = guard.forWait(Nanos(0), milliseconds(1));
    ASSERT_EQ(spin, microseconds(200));
    for (const Nanos cap : c.caps) {
      guard.noteSpin(spin, spin, true);
      EXPECT_EQ(guard.cap(), cap) << "cut " << c.cut;
      spin = guard.forWait(Nanos(0), milliseconds(1));
      EXPECT_EQ(spin, std::min<Nanos>(cap, microseconds(200))) << "cut " << c.cut;
    }
    const Nanos last = guard.cap();
    for (int i = 0; i < 40; ++i) guard.noteSpin(spin, spin, false);
    EXPECT_EQ(guard.cap(), std::min(last + 40 * SpinGuard::kCapStep, policy.maxGuard)) << "cut " << c.cut;
  }
}

}  // namespace
}  // namespace zelpaq
