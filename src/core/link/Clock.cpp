// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Clock.h"

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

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

// Slack and slice are per thread and operations may run on a worker thread,
// so each thread tunes itself the first time it sleeps.
void TuneOnce() {
  thread_local bool done = false;
  if (!done) {
    TuneThreadForWaits();
    done = true;
  }
}

}  // namespace

void TuneThreadForWaits() {
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  RequestShortSlice();
}

SpinGuard::SpinGuard(GuardPolicy policy)
    : policy_(policy),
      guardNs_(Nanos(kStartGuard).count()),
      capNs_(policy.maxGuard.count()),
      creditNs_(static_cast<double>(kMaxCredit.count())) {}

// The guard is a high quantile of the last wake-ups' lateness, so it follows
// the host: a few microseconds on a quiet one, a hundred and more when the
// host is slow to wake a sleeping CPU.
void SpinGuard::noteLateness(Nanos late) {
  lateNs_[lateNext_] = static_cast<std::int32_t>(std::clamp<std::int64_t>(late.count(), 0, INT32_MAX));
  lateNext_ = (lateNext_ + 1) % kSamples;
  lateCount_ = std::min(lateCount_ + 1, kSamples);
  if (++sinceRefresh_ < kRefreshEvery) return;
  sinceRefresh_ = 0;
  std::array<std::int32_t, kSamples> sorted;
  std::copy_n(lateNs_, lateCount_, sorted.begin());
  const auto at = static_cast<std::ptrdiff_t>(std::ceil(policy_.quantile * (lateCount_ - 1)));
  std::nth_element(sorted.begin(), sorted.begin() + at, sorted.begin() + lateCount_);
  const std::int64_t estimate = sorted[static_cast<std::size_t>(at)] + Nanos(kMargin).count();
  guardNs_.store(std::max(estimate, Nanos(kMinGuard).count()), std::memory_order_relaxed);
}

// Credit for spinning grows with the time passed, at the budget's rate and up
// to kMaxCredit, and each spin spends what it took: a host that needs long
// guards all the time gets them only as far as the budget goes.
Nanos SpinGuard::forWait(Nanos now, Nanos wait) {
  const double full = static_cast<double>(kMaxCredit.count());
  creditNs_ = std::min(full, creditNs_ + policy_.cpuBudget * static_cast<double>((now - creditAt_).count()));
  creditAt_ = now;
  const double spin =
      std::min({static_cast<double>(guard().count()), policy_.maxShare * static_cast<double>(wait.count()),
                static_cast<double>(cap().count()), std::max(creditNs_, 0.0)});
  return Nanos(static_cast<std::int64_t>(std::max(spin, 0.0)));
}

// Spins that the scheduler interrupts cost more than they save: each one
// cuts the cap on the guard, and each spin that runs through lets it grow
// back by kCapStep. The cap settles where preempted spins are about as
// frequent as kCapStep / (cut x cap): at 100 us and a cut of a quarter, 2%.
// Where the CPU is seldom taken away it stops binding; where busy neighbours
// take it, it keeps the spins short.
void SpinGuard::noteSpin(Nanos planned, Nanos spent, bool preempted) {
  creditNs_ -= static_cast<double>(spent.count());
  if (policy_.preemptedCut <= 0) return;
  const std::int64_t cap = capNs_.load(std::memory_order_relaxed);
  const std::int64_t next =
      preempted
          ? static_cast<std::int64_t>(static_cast<double>(std::min(cap, planned.count())) * (1 - policy_.preemptedCut))
          : cap + kCapStep.count();
  capNs_.store(std::clamp(next, Nanos(kMinGuard).count(), policy_.maxGuard.count()), std::memory_order_relaxed);
}

// The thread that builds the clock (often the window's) need not be the one
// that waits on it, so the thread tuning happens at the first sleep.
MonotonicClock::MonotonicClock(GuardPolicy policy) : startNs_(MonotonicNs()), guard_(policy) {}

Nanos MonotonicClock::now() { return Nanos(MonotonicNs() - startNs_); }

void MonotonicClock::sleepTo(Nanos target) {
  TuneOnce();
  const std::int64_t absolute = startNs_ + target.count();
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(absolute / 1'000'000'000);
  ts.tv_nsec = static_cast<long>(absolute % 1'000'000'000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
  guard_.noteLateness(Nanos(MonotonicNs() - absolute));
}

void MonotonicClock::sleepUntil(Nanos deadline) {
  Nanos t = now();
  if (t >= deadline) return;
  const Nanos spin = guard_.forWait(t, deadline - t);
  if (deadline - t > spin) {
    sleepTo(deadline - spin);
    t = now();
  }
  if (t >= deadline) return;
  // A plain spin: a pause instruction here can make a hypervisor take the
  // CPU away (pause-loop exiting) right before the deadline.
  const Nanos spinFrom = t;
  Nanos gap{0};
  while (t < deadline) {
    const Nanos next = now();
    gap = std::max(gap, next - t);
    t = next;
  }
  guard_.noteSpin(spin, t - spinFrom, gap > kPreemptedGap);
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
  if (deadline - t > pause + guard_.guard()) {
    sleepTo(t + pause);
  } else {
    sleepUntil(deadline);
  }
}

std::optional<Nanos> MonotonicClock::waitedForCpu() {
  std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
  if (file == nullptr) return std::nullopt;
  unsigned long long running = 0;
  unsigned long long waiting = 0;
  const bool read = std::fscanf(file, "%llu %llu", &running, &waiting) == 2;
  std::fclose(file);
  if (!read) return std::nullopt;
  return Nanos(static_cast<std::int64_t>(waiting));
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
