#include "link/Clock.h"

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zelpaq {
namespace {

std::int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

// Asks the scheduler (EEVDF, Linux 6.12 on) for a short time slice: a thread
// that wakes at its timer then preempts a busy neighbour at once instead of
// waiting out the neighbour's slice. No privilege needed; older kernels
// ignore the request.
void RequestShortSlice() {
  struct {  // the kernel's struct sched_attr
    std::uint32_t size;
    std::uint32_t sched_policy;
    std::uint64_t sched_flags;
    std::int32_t sched_nice;
    std::uint32_t sched_priority;
    std::uint64_t sched_runtime;
    std::uint64_t sched_deadline;
    std::uint64_t sched_period;
    std::uint32_t sched_util_min;
    std::uint32_t sched_util_max;
  } attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0) return;
  if (attr.sched_policy != 0) return;  // SCHED_OTHER only
  attr.size = sizeof attr;
  attr.sched_runtime = 100'000;  // ns, the shortest slice allowed
  syscall(SYS_sched_setattr, 0, &attr, 0);
}

// The default timer slack of 50 us would make every sleep wake that much late.
// Slack is per thread and operations may run on a worker thread, so each
// thread sets it the first time it sleeps.
void LowerTimerSlackOnce() {
  thread_local bool done = false;
  if (!done) {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    RequestShortSlice();
    done = true;
  }
}

}  // namespace

// The thread that builds the clock (often the window's) need not be the one
// that waits on it, so the thread tuning happens at the first sleep.
MonotonicClock::MonotonicClock()
    : startNs_(MonotonicNs()), guardNs_(std::chrono::nanoseconds(std::chrono::microseconds(100)).count()) {}

Nanos MonotonicClock::now() { return Nanos(MonotonicNs() - startNs_); }

void MonotonicClock::sleepTo(Nanos target) {
  LowerTimerSlackOnce();
  const std::int64_t absolute = startNs_ + target.count();
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(absolute / 1'000'000'000);
  ts.tv_nsec = static_cast<long>(absolute % 1'000'000'000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
  // Keep the guard near the 90th percentile of the wake-up lateness: a late
  // wake-up moves it up nine steps, a timely one down one. Lateness from the
  // CPU being taken away hits a busy wait just as hard, so the cap keeps
  // such outliers from turning every wait into a spin.
  const std::int64_t late = MonotonicNs() - absolute;
  adjustGuard(late > guardNs_.load(std::memory_order_relaxed) ? 9 * kGuardStep : -kGuardStep);
}

void MonotonicClock::adjustGuard(std::int64_t by) {
  const std::int64_t guard = guardNs_.load(std::memory_order_relaxed) + by;
  guardNs_.store(std::clamp<std::int64_t>(guard, Nanos(kMinGuard).count(), Nanos(kMaxGuard).count()),
                 std::memory_order_relaxed);
}

void MonotonicClock::sleepUntil(Nanos deadline) {
  const Nanos wakeAt = deadline - guard();
  if (now() < wakeAt) {
    sleepTo(wakeAt);
  } else {
    // Too short to sleep: the guard must still come down when it is high.
    adjustGuard(-kGuardStep);
  }
  // A plain spin: a pause instruction here can make a hypervisor take the
  // CPU away (pause-loop exiting) right before the deadline.
  while (now() < deadline) {
  }
}

// Polls start short, so a pager that answers at once is seen at once, and
// grow with the time already waited (an eighth of it, up to kMaxPollPause),
// so that waiting for an absent pager costs almost nothing.
void MonotonicClock::pollPause(Nanos deadline) {
  const Nanos t = now();
  if (t >= deadline) return;
  if (deadline != pollDeadline_) {
    pollDeadline_ = deadline;
    pollStart_ = t;
  }
  const Nanos pause = std::clamp((t - pollStart_) / 8, Nanos(kPollPause), Nanos(kMaxPollPause));
  if (deadline - t > pause + guard()) {
    sleepTo(t + pause);
  } else {
    sleepUntil(deadline);
  }
}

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
