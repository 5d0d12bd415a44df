#include <gtest/gtest.h>

#include <climits>

#include "link/Clock.h"

namespace zelpaq {
namespace {

using std::chrono::microseconds;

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

}  // namespace
}  // namespace zelpaq
