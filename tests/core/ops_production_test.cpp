// The auto-ID increment and the production run (ReWrite) on the virtual pager.
#include <gtest/gtest.h>

#include "ops/ProductionRun.h"
#include "ops_test_support.h"

namespace zelpaq::test {
namespace {

TEST(AutoId, AddsTheStepAndWrapsAt21Bits) {
  struct Case {
    std::array<std::uint8_t, 3> before;
    bool enabled;
    std::int32_t step;
    std::optional<std::uint32_t> id;
    std::array<std::uint8_t, 3> after;
  };
  const Case cases[] = {
      {{0x1F, 0xFF, 0x68}, true, 9999, 9847, {0x00, 0x26, 0x77}},        // 2097000 + 9999
      {{0x12, 0xD6, 0x87}, true, 1, 1234568, {0x12, 0xD6, 0x88}},
      {{0x1F, 0xFF, 0xFF}, true, 1, 0, {0x00, 0x00, 0x00}},              // 2097151 wraps to 0
      {{0xF2, 0xD6, 0x87}, true, 1, 1234568, {0x12, 0xD6, 0x88}},        // stray top bits summed, then cut
      {{0x12, 0xD6, 0x87}, false, 10, std::nullopt, {0x12, 0xD6, 0x87}}, // ID1 disabled
      {{0x12, 0xD6, 0x87}, true, 0, std::nullopt, {0x12, 0xD6, 0x87}},   // no step
  };
  for (const Case& c : cases) {
    PagerImage image = NewImage();
    std::copy(c.before.begin(), c.before.end(), image.begin());
    PagerImage expected = image;
    std::copy(c.after.begin(), c.after.end(), expected.begin());
    EXPECT_EQ(ApplyAutoId(image, c.enabled, c.step), c.id) << int(c.before[2]) << " + " << c.step;
    EXPECT_EQ(image, expected) << "only bytes 0-2 may change";
  }
}

struct ProductionBench {
  explicit ProductionBench(WireFaults faults = {}) : bench({}, faults) {
    image = NewImage();
    WriteId(image, 0, 12340);
    options.port = kBase;
    options.password = kPassword;
    options.autoIdStep = 10;
  }
  int go() {
    return RunProduction(bench.ops, bench.lport, bench.host, image, options, stop, [&](const PassReport& r) {
      reports.push_back(r);
      passEnds.push_back(bench.clock.now());
      pumpsAtEnd.push_back(bench.host.pumps());
      if (stopAtPass && r.pass == *stopAtPass) stop = true;
    });
  }
  // Virtual time and pumps between the end of pass n (1-based) and the start of the next.
  Nanos pauseAfter(int n) const { return bench.host.resetTimes().at(n) - passEnds.at(n - 1); }
  int pumpsAfter(int n) const { return bench.host.resetPumps().at(n) - pumpsAtEnd.at(n - 1); }

  Bench bench;
  PagerImage image;
  ProductionOptions options;
  std::atomic<bool> stop{false};
  std::optional<int> stopAtPass;
  std::vector<PassReport> reports;
  std::vector<Nanos> passEnds;
  std::vector<int> pumpsAtEnd;
};

TEST(ProductionRun, SettingsChangedDuringTheRunTakeEffectFromTheirNextUse) {
  ProductionBench run;
  run.options.count = 3;
  // Before pass 2 the step becomes 5; before pass 3 ID1 is disabled.
  run.options.refresh = [&](ProductionOptions& o) {
    const auto done = run.reports.size();
    o.autoIdStep = done >= 1 ? 5 : 10;
    o.id1Enabled = done < 2;
  };
  EXPECT_EQ(run.go(), 3);
  ASSERT_EQ(run.reports.size(), 3U);
  EXPECT_EQ(run.reports[0].id1Sent, 12340U);
  EXPECT_EQ(run.reports[1].id1Sent, 12350U);
  EXPECT_EQ(run.reports[2].id1Sent, 12355U);
  EXPECT_EQ(ReadId(run.image.data(), 0), 12355U) << "no increment once ID1 is disabled";
}

TEST(ProductionRun, ThreePagersGetConsecutiveIds) {
  ProductionBench run;
  run.options.count = 3;
  EXPECT_EQ(run.go(), 3);
  ASSERT_EQ(run.reports.size(), 3U);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(run.reports[i].pass, i + 1);
    EXPECT_EQ(run.reports[i].id1Sent, 12340U + 10U * i);
    EXPECT_TRUE(run.reports[i].ok);
    EXPECT_EQ(run.reports[i].statusIndex, status::kWriteDone);
    EXPECT_EQ(run.reports[i].answer, 0x51);
  }
  EXPECT_EQ(ReadId(run.image.data(), 0), 12370U);
  EXPECT_EQ(ReadId(run.bench.protocol.memory().data(), 0), 12360U) << "the last pager got 12360";
  // 160 x Delay(50) with the pump after each, between the passes.
  for (int n : {1, 2}) {
    EXPECT_GE(run.pauseAfter(n), UnitsToNanos(8000));
    EXPECT_LT(run.pauseAfter(n), UnitsToNanos(8000 + 50));
    EXPECT_EQ(run.pumpsAfter(n), 160);
  }
  EXPECT_TRUE(run.bench.portLeftIdle());
}

TEST(ProductionRun, StopEndsTheRunAfterThePassAndItsPause) {
  ProductionBench run;
  run.stopAtPass = 2;
  EXPECT_EQ(run.go(), 2);
  EXPECT_EQ(run.reports.size(), 2U);
  EXPECT_EQ(ReadId(run.image.data(), 0), 12360U);
  EXPECT_GE(run.bench.clock.now() - run.passEnds.back(), UnitsToNanos(8000)) << "the pause is not cut short";
  EXPECT_EQ(run.bench.host.pumps() - run.pumpsAtEnd.back(), 160);
}

TEST(ProductionRun, AStopSetBeforehandStillRunsOnePass) {
  ProductionBench run;
  run.stop = true;
  EXPECT_EQ(run.go(), 1);
  EXPECT_EQ(run.reports.size(), 1U);
}

TEST(ProductionRun, FailedPassesRetryAfterAShortPauseWithoutAdvancing) {
  WireFaults faults;
  faults.absent = true;
  ProductionBench run(faults);
  run.stopAtPass = 3;
  EXPECT_EQ(run.go(), 0);
  ASSERT_EQ(run.reports.size(), 3U);
  for (const PassReport& r : run.reports) {
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.id1Sent, 12340U);
    EXPECT_EQ(r.statusIndex, status::kPowerOnFail);
    EXPECT_EQ(r.answer, -1);
  }
  for (int n : {1, 2}) {
    EXPECT_GE(run.pauseAfter(n), UnitsToNanos(1000));
    EXPECT_LT(run.pauseAfter(n), UnitsToNanos(1000 + 50));
    EXPECT_EQ(run.pumpsAfter(n), 20);
  }
  EXPECT_EQ(ReadId(run.image.data(), 0), 12340U);
  EXPECT_TRUE(run.bench.tone.beeps().empty()) << "failed passes are silent";
  EXPECT_TRUE(run.bench.portLeftIdle());
}

TEST(ProductionRun, IdStaysWhileId1IsDisabled) {
  ProductionBench run;
  run.options.id1Enabled = false;
  run.options.count = 2;
  EXPECT_EQ(run.go(), 2);
  EXPECT_EQ(run.reports[1].id1Sent, 12340U);
  EXPECT_EQ(ReadId(run.image.data(), 0), 12340U);
}

}  // namespace
}  // namespace zelpaq::test
