#include "link/Clock.h"

#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

namespace zelpaq {
namespace {

std::int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

// The default timer slack of 50 us would make every sleep wake that much late.
// Slack is per thread and operations may run on a worker thread, so each
// thread sets it the first time it sleeps.
void LowerTimerSlackOnce() {
  thread_local bool done = false;
  if (!done) {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    done = true;
  }
}

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

MonotonicClock::MonotonicClock()
    : startNs_(MonotonicNs()), guardNs_(std::chrono::nanoseconds(std::chrono::microseconds(100)).count()) {
  LowerTimerSlackOnce();
}

Nanos MonotonicClock::now() { return Nanos(MonotonicNs() - startNs_); }

void MonotonicClock::sleepTo(Nanos target) {
  LowerTimerSlackOnce();
  const std::int64_t absolute = startNs_ + target.count();
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(absolute / 1'000'000'000);
  ts.tv_nsec = static_cast<long>(absolute % 1'000'000'000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
  // Keep the guard near the 95th percentile of the wake-up lateness: a late
  // wake-up moves it up 19 steps, a timely one down one step.
  const std::int64_t late = MonotonicNs() - absolute;
  constexpr std::int64_t step = 500;  // ns
  std::int64_t guard = guardNs_.load(std::memory_order_relaxed);
  guard += late > guard ? 19 * step : -step;
  guard = std::clamp<std::int64_t>(guard, Nanos(kMinGuard).count(), Nanos(kMaxGuard).count());
  guardNs_.store(guard, std::memory_order_relaxed);
}

void MonotonicClock::sleepUntil(Nanos deadline) {
  const Nanos wakeAt = deadline - guard();
  if (now() < wakeAt) sleepTo(wakeAt);
  while (now() < deadline) CpuRelax();
}

void MonotonicClock::pollPause(Nanos deadline) {
  const Nanos t = now();
  if (t >= deadline) return;
  if (deadline - t > kPollPause + guard()) {
    sleepTo(t + kPollPause);
  } else {
    sleepUntil(deadline);
  }
}

// A pause of zero would let a line wait spin forever at one instant.
VirtualClock::VirtualClock(Nanos pollStep) : pollStep_(std::max(pollStep, Nanos(1))) {}

Nanos VirtualClock::now() { return Nanos(now_.load()); }

void VirtualClock::sleepUntil(Nanos deadline) {
  std::int64_t current = now_.load();
  while (current < deadline.count() && !now_.compare_exchange_weak(current, deadline.count())) {
  }
}

void VirtualClock::pollPause(Nanos deadline) {
  const std::int64_t current = now_.load();
  if (current >= deadline.count()) return;
  sleepUntil(std::min(Nanos(current) + pollStep_, deadline));
}

void VirtualClock::advance(Nanos by) { now_.fetch_add(by.count()); }

}  // namespace zelpaq
