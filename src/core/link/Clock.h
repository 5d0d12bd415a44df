// SPDX-License-Identifier: GPL-3.0-or-later
// Time for the link: the delay unit and the clocks that measure it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace zelpaq {

using Nanos = std::chrono::nanoseconds;

// One delay unit is 596 counts of the PC timer's 1.193182 MHz clock: 0.4995 ms.
constexpr std::int64_t kTimerHz = 1193182;
constexpr std::int64_t kCountsPerUnit = 596;

// Length of `units` delay units, rounded up so that a delay never ends early.
// Whole seconds of timer counts are split off first so that no int argument
// can overflow the 64-bit product.
constexpr Nanos UnitsToNanos(std::int64_t units) {
  const std::int64_t counts = units * kCountsPerUnit;
  const std::int64_t seconds = counts / kTimerHz;
  const std::int64_t rest = counts % kTimerHz;
  return Nanos(seconds * 1'000'000'000 + (rest * 1'000'000'000 + kTimerHz - 1) / kTimerHz);
}

// A time source the link waits on. Times count from the clock's own start.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Nanos now() = 0;
  // Returns at the deadline or later, never before.
  virtual void sleepUntil(Nanos deadline) = 0;
  // A short pause between two looks at a line while waiting for the pager;
  // never beyond `deadline`.
  virtual void pollPause(Nanos deadline) = 0;
  // How long the calling thread has so far waited for a CPU while it could
  // have run, in this clock's time: what the host's load has added to the
  // times it measured. None where the host does not say.
  virtual std::optional<Nanos> waitedForCpu() { return Nanos(0); }
};

// How MonotonicClock sizes the spin that ends each wait (the guard). A sleep
// wakes late by an amount that depends on the host, and only a spin after an
// early wake-up makes a wait end on time; spinning is paid in CPU, so the
// guard follows the lateness the host shows, within bounds.
struct GuardPolicy {
  // The guard covers this quantile of the recent wake-up lateness.
  double quantile = 0.95;
  // It never takes more than this share of the wait it guards.
  double maxShare = 0.5;
  // Spinning takes at most this share of a core over time: each spin spends
  // credit that builds up at this rate while time passes.
  double cpuBudget = 0.2;
  // Longest guard whatever the rest allows.
  Nanos maxGuard = std::chrono::milliseconds(5);
  // Share of the guard's cap that each preempted spin takes away (0: none).
  // On a CPU shared with busy neighbours a long spin is what gets the thread
  // taken off the CPU, and pays for it with a late wake-up after.
  double preemptedCut = 0.25;
};

// The guard rule on its own, apart from any clock: fed with what the sleeps
// and spins did, it says how long to spin before the next deadline.
class SpinGuard {
 public:
  explicit SpinGuard(GuardPolicy policy = {});

  // The spin before a deadline `wait` after `now`, with every bound applied;
  // books the credit earned since the last call.
  Nanos forWait(Nanos now, Nanos wait);
  // A sleep ended this long after its target.
  void noteLateness(Nanos late);
  // A spin ran for `spent`, planned as `planned`; `preempted` when the thread
  // was off the CPU during it.
  void noteSpin(Nanos planned, Nanos spent, bool preempted);

  // The lateness quantile plus margin: the guard before the bounds.
  Nanos guard() const { return Nanos(guardNs_.load(std::memory_order_relaxed)); }
  // The longest spin that has lately gone without being preempted.
  Nanos cap() const { return Nanos(capNs_.load(std::memory_order_relaxed)); }
  const GuardPolicy& policy() const { return policy_; }

  static constexpr Nanos kMinGuard = std::chrono::microseconds(20);
  static constexpr Nanos kMargin = std::chrono::microseconds(10);
  static constexpr Nanos kStartGuard = std::chrono::microseconds(100);
  static constexpr int kSamples = 256;      // wake-ups the quantile looks back on
  static constexpr int kRefreshEvery = 32;  // wake-ups between two estimates
  static constexpr Nanos kMaxCredit = std::chrono::milliseconds(5);
  static constexpr Nanos kCapStep = Nanos(500);  // growth of the cap per whole spin

 private:
  GuardPolicy policy_;
  std::atomic<std::int64_t> guardNs_;
  std::atomic<std::int64_t> capNs_;
  std::int32_t lateNs_[kSamples] = {};
  int lateCount_ = 0;  // samples taken, up to kSamples
  int lateNext_ = 0;   // ring position of the next sample
  int sinceRefresh_ = 0;
  double creditNs_;
  Nanos creditAt_{0};
};

// Gives the calling thread the settings waits need: the least timer slack (the
// default of 50 us would make every sleep wake that much late) and a short
// scheduler slice. Unprivileged; a kernel that knows neither ignores them.
void TuneThreadForWaits();

// Real time from CLOCK_MONOTONIC: sleeps for the bulk of a wait and spins only
// close to the deadline, so waits are exact without burning a core.
class MonotonicClock final : public Clock {
 public:
  explicit MonotonicClock(GuardPolicy policy = {});
  Nanos now() override;
  void sleepUntil(Nanos deadline) override;
  void pollPause(Nanos deadline) override;
  // The kernel's count for the thread (its run delay, /proc/thread-self/schedstat).
  std::optional<Nanos> waitedForCpu() override;

  const SpinGuard& spinGuard() const { return guard_; }

  // A gap this long between two readings in a spin means the thread was off
  // the CPU.
  static constexpr Nanos kPreemptedGap = std::chrono::microseconds(30);
  // Line polls: the first pauses of a wait, and the longest.
  static constexpr Nanos kPollPause = std::chrono::microseconds(100);
  static constexpr Nanos kMaxPollPause = std::chrono::milliseconds(4);

 private:
  void sleepTo(Nanos target);  // absolute sleep; notes the lateness

  std::int64_t startNs_;
  SpinGuard guard_;
  Nanos pollDeadline_{-1};  // the wait the polls belong to
  Nanos pollStart_{0};
};

// Virtual time for tests and the fast mode: every wait ends at once, with the
// clock moved to its deadline.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(Nanos pollStep = std::chrono::microseconds(20));
  Nanos now() override;
  void sleepUntil(Nanos deadline) override;
  void pollPause(Nanos deadline) override;
  void advance(Nanos by);

 private:
  std::atomic<std::int64_t> now_{0};
  Nanos pollStep_;
};

}  // namespace zelpaq
