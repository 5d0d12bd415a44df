// Time for the link: the delay unit and the clocks that measure it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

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
};

// Real time from CLOCK_MONOTONIC: sleeps for the bulk of a wait and spins only
// close to the deadline, so waits are exact without burning a core.
class MonotonicClock final : public Clock {
 public:
  MonotonicClock();
  Nanos now() override;
  void sleepUntil(Nanos deadline) override;
  void pollPause(Nanos deadline) override;

  // How long before a deadline the sleep ends and the spin begins. It follows
  // the wake-up lateness this host shows, within [kMinGuard, kMaxGuard].
  Nanos guard() const { return Nanos(guardNs_.load(std::memory_order_relaxed)); }
  static constexpr Nanos kMinGuard = std::chrono::microseconds(30);
  static constexpr Nanos kMaxGuard = std::chrono::microseconds(250);
  // Line polls: the first pauses of a wait, and the longest.
  static constexpr Nanos kPollPause = std::chrono::microseconds(100);
  static constexpr Nanos kMaxPollPause = std::chrono::milliseconds(4);

 private:
  static constexpr std::int64_t kGuardStep = 500;  // ns
  void sleepTo(Nanos target);  // absolute sleep; learns from the lateness
  void adjustGuard(std::int64_t by);
  std::int64_t startNs_;
  std::atomic<std::int64_t> guardNs_;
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

// Set from another thread (window closing, a second Ctrl+C) to end a running
// operation at once: waits then fail and delays return, so the operation ends
// through its normal failure path and leaves the port idle.
class CancelToken {
 public:
  void cancel() { cancelled_.store(true); }
  void reset() { cancelled_.store(false); }
  bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> cancelled_{false};
};

}  // namespace zelpaq
