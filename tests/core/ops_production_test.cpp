// SPDX-License-Identifier: GPL-3.0-or-later
// The auto-ID increment and the production run (ReWrite) on the virtual pager.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "image/FormFields.h"
#include "ops/ProductionLog.h"
#include "ops/ProductionRun.h"
#include "production_bench.h"

namespace zelpaq::test {
namespace {

// One rule for every write: the step is added while ID1 is enabled, and an
// ID past the range is never wrapped around to IDs handed out before.
TEST(AutoId, AddsTheStepAndStopsAtTheEndOfTheRange) {
  struct Case {
    std::array<std::uint8_t, 3> before;
    bool enabled;
    std::int32_t step;
    AutoIdResult result;
    std::array<std::uint8_t, 3> after;
  };
  const Case cases[] = {
      {{0x12, 0xD6, 0x87}, true, 1, AutoIdResult::Advanced, {0x12, 0xD6, 0x88}},     // 1234567 + 1
      {{0x1F, 0xFF, 0x68}, true, 151, AutoIdResult::Advanced, {0x1F, 0xFF, 0xFF}},   // 2097000 + 151: the last ID
      {{0x1F, 0xFF, 0x68}, true, 9999, AutoIdResult::RangeEnd, {0x1F, 0xFF, 0x68}},  // 2097000 + 9999 would wrap
      {{0x1F, 0xFF, 0xFF}, true, 1, AutoIdResult::RangeEnd, {0x1F, 0xFF, 0xFF}},     // 2097151 + 1 would wrap to 0
      {{0x00, 0x00, 0x05}, true, -6, AutoIdResult::RangeEnd, {0x00, 0x00, 0x05}},    // below 0 the same
      {{0xF2, 0xD6, 0x87},
       true,
       1,
       AutoIdResult::Advanced,
       {0x12, 0xD6, 0x88}},                                                     // stray top bits ignored, then cleared
      {{0x12, 0xD6, 0x87}, false, 10, AutoIdResult::Kept, {0x12, 0xD6, 0x87}},  // ID1 disabled
      {{0x12, 0xD6, 0x87}, true, 0, AutoIdResult::Kept, {0x12, 0xD6, 0x87}},    // no step
  };
  for (const Case& c : cases) {
    PagerImage image = NewImage();
    std::copy(c.before.begin(), c.before.end(), image.begin());
    PagerImage expected = image;
    std::copy(c.after.begin(), c.after.end(), expected.begin());
    EXPECT_EQ(ApplyAutoId(image, c.enabled, c.step), c.result) << int(c.before[2]) << " + " << c.step;
    EXPECT_EQ(image, expected) << "only bytes 0-2 may change";
  }
}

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
    EXPECT_EQ(run.reports[i].status, StatusIndex::kWriteDone);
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

// The pause after a pass is told as it goes, in whole seconds still to go:
// the time to swap the pager after a success, the short wait after a failure.
TEST(ProductionRun, ThePauseIsToldSecondBySecond) {
  struct Case {
    const char* name;
    bool absent;
    std::vector<int> seconds;
    int units;  // the pause's length
  };
  const Case cases[] = {
      {"after a pager written", false, {4, 3, 2, 1, 0}, 8000},
      {"after a failed pass", true, {1, 0}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WireFaults faults;
    faults.absent = c.absent;
    ProductionBench run(faults);
    run.stopAtPass = 1;
    std::vector<int> seconds;
    run.options.onPause = [&](const PauseReport& pause) {
      EXPECT_EQ(pause.afterSuccess, !c.absent);
      seconds.push_back(pause.secondsLeft);
      const Nanos left = UnitsToNanos(c.units) - (run.bench.clock.now() - run.passEnds.back());
      if (pause.secondsLeft > 0) {
        EXPECT_GT(left, std::chrono::seconds(pause.secondsLeft - 1)) << pause.secondsLeft;
        EXPECT_LE(left, std::chrono::seconds(pause.secondsLeft)) << pause.secondsLeft;
      } else {
        EXPECT_LE(left, Nanos(0));
      }
    };
    run.go();
    EXPECT_EQ(seconds, c.seconds);
  }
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

// A stop at once (a signal, the window closing) in the middle of a pass ends
// the run with that pass: reported as stopped, not as a pager fault, ID1 not
// advanced, no pause, the port idle.
TEST(ProductionRun, AStopInAPassEndsTheRunWithIt) {
  ProductionBench run;
  int outs = 0;
  run.bench.io.onOut = [&](int address, std::uint8_t) {
    if (address == kBase && run.bench.ops.step() == 4 && run.reports.size() == 1 && ++outs == 100) {
      run.bench.cancel.requestNow();
    }
  };
  EXPECT_EQ(run.go(), 1);
  EXPECT_EQ(run.result.end, RunEnd::Stopped);
  EXPECT_EQ(run.result.failed, 0) << "a stop is no failed pass";
  ASSERT_EQ(run.reports.size(), 2U);
  EXPECT_FALSE(run.reports[0].stopped);
  EXPECT_TRUE(run.reports[1].stopped);
  EXPECT_FALSE(run.reports[1].ok);
  EXPECT_EQ(run.reports[1].id1Sent, 12350U);
  EXPECT_EQ(ReadId(run.image.data(), 0), 12350U);
  EXPECT_EQ(run.bench.clock.now(), run.passEnds.back()) << "no pause after a stopped pass";
  EXPECT_TRUE(run.bench.portLeftIdle());
}

TEST(ProductionRun, AStopSetBeforehandStillRunsOnePass) {
  ProductionBench run;
  run.stop.requestAfterPass();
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
    EXPECT_EQ(r.status, StatusIndex::kPowerOnFail);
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

// ---- Runs that end ---------------------------------------------------------

TEST(ProductionRun, EndsOnFailuresAsTold) {
  struct Case {
    const char* name;
    WireFaults faults;
    ProtocolConfig config;
    int maxFailures;
    bool stopOnPasswordError;
    int stopAtPass;  // the operator's stop, when the run has not ended by then
    RunEnd end;
    int passes;
    int failed;
  };
  ProtocolConfig wrongPassword;
  wrongPassword.password = PackPasswordBcd("1234");
  ProtocolConfig badStore;
  badStore.badStore = 5;
  WireFaults absent;
  absent.absent = true;
  const Case cases[] = {
      {"password error stops at once", {}, wrongPassword, 0, true, 9, RunEnd::PasswordError, 1, 1},
      {"password error, keep going", {}, wrongPassword, 0, false, 4, RunEnd::Stopped, 4, 4},
      {"password error, keep going to max failures", {}, wrongPassword, 3, false, 9, RunEnd::MaxFailures, 3, 3},
      {"bad pager to max failures", {}, badStore, 2, true, 9, RunEnd::MaxFailures, 2, 2},
      {"an empty cable is no failure", absent, {}, 2, true, 5, RunEnd::Stopped, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProductionBench run(c.faults, c.config);
    run.options.maxFailures = c.maxFailures;
    run.options.stopOnPasswordError = c.stopOnPasswordError;
    run.stopAtPass = c.stopAtPass;
    EXPECT_EQ(run.go(), 0);
    EXPECT_EQ(run.result.end, c.end);
    EXPECT_EQ(run.result.passes, c.passes);
    EXPECT_EQ(run.result.failed, c.failed);
    EXPECT_EQ(run.reports.size(), static_cast<std::size_t>(c.passes));
    EXPECT_EQ(run.result.reason.empty(), c.end == RunEnd::Stopped);
    if (c.end != RunEnd::Stopped) {
      // A run that ends by itself does not wait out a pause first.
      EXPECT_LT(run.bench.clock.now() - run.passEnds.back(), UnitsToNanos(50));
    }
    EXPECT_TRUE(run.bench.portLeftIdle());
  }
}

TEST(ProductionRun, FailuresInARowStartAgainAfterAPagerWritten) {
  // Pass 2 fails (the pager refuses the password), pass 3 writes, pass 4 fails:
  // no two failures in a row.
  ProductionBench run;
  run.options.maxFailures = 2;
  run.options.refresh = [&](ProductionOptions& o) {
    const auto done = run.reports.size();
    o.password = (done == 1 || done == 3) ? PackPasswordBcd("1234") : kPassword;
  };
  run.stopAtPass = 5;
  EXPECT_EQ(run.go(), 3);
  EXPECT_EQ(run.result.end, RunEnd::Stopped);
  EXPECT_EQ(run.result.failed, 2);
  std::vector<bool> oks;
  for (const PassReport& r : run.reports) oks.push_back(r.ok);
  EXPECT_EQ(oks, (std::vector<bool>{true, false, true, false, true}));
}

TEST(ProductionRun, StopsBeforeAnIdWouldLeaveTheRange) {
  struct Case {
    std::uint32_t start;
    std::int32_t step;
    int count;
    std::vector<std::uint32_t> sent;
    RunEnd end;
    std::uint32_t imageAfter;
  };
  const Case cases[] = {
      {2097140, 5, 0, {2097140, 2097145, 2097150}, RunEnd::RangeEnd, 2097150},
      {2097141, 10, 0, {2097141, 2097151}, RunEnd::RangeEnd, 2097151},  // the last ID is written
      {2097150, 5, 1, {2097150}, RunEnd::Count, 2097150},               // the count was met as well
      {5, -3, 0, {5, 2}, RunEnd::RangeEnd, 2},                          // below 0 the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    ProductionBench run;
    WriteId(run.image, 0, c.start);
    run.options.autoIdStep = c.step;
    run.options.count = c.count;
    run.stopAtPass = 9;
    run.go();
    std::vector<std::uint32_t> sent;
    for (const PassReport& r : run.reports) sent.push_back(r.id1Sent);
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(run.result.end, c.end);
    EXPECT_EQ(ReadId(run.image.data(), 0), c.imageAfter) << "no wrapped ID in the image";
    EXPECT_EQ(run.result.nextId, std::nullopt);
    EXPECT_EQ(run.reports.back().nextId, std::nullopt);
    if (c.end == RunEnd::RangeEnd) {
      EXPECT_NE(run.result.reason.find("ID1 " + IdText(c.sent.back()) + " was the last ID written"), std::string::npos)
          << run.result.reason;
    } else {
      EXPECT_EQ(run.result.reason, "") << "a run that met its count ended by it, not by the range";
    }
  }
}

}  // namespace
}  // namespace zelpaq::test
