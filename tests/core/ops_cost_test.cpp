// SPDX-License-Identifier: GPL-3.0-or-later
// A whole simulated write must stay cheap on the virtual clock, so that the
// tests and the fast mode never wait on the CPU.
#include <gtest/gtest.h>

#include <ctime>

#include "ops_test_support.h"

namespace zelpaq::test {
namespace {

// Sanitizers slow the code about fourfold (measured: 2-3 ms plain, 8 ms under
// AddressSanitizer); only they get a wider bound.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kSlowdown = 4.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kSlowdown = 4.0;
#else
constexpr double kSlowdown = 1.0;
#endif
#else
constexpr double kSlowdown = 1.0;
#endif

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

TEST(Cost, AWholeWriteTakesMillisecondsOfCpu) {
  Bench bench;
  const double before = ThreadCpuMs();
  ASSERT_TRUE(bench.write(DistinctImage()));
  const double spent = ThreadCpuMs() - before;
  EXPECT_LT(spent, 50.0 * kSlowdown);
  // About six seconds of the pager's time went by.
  EXPECT_GT(bench.clock.now(), std::chrono::seconds(5));
  RecordProperty("cpu_ms", std::to_string(spent));
}

}  // namespace
}  // namespace zelpaq::test
