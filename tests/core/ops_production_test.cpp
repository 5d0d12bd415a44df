// SPDX-License-Identifier: GPL-3.0-or-later
// The auto-ID increment and the production run (ReWrite) on the virtual pager.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "image/FormFields.h"
#include "ops/ProductionLog.h"
#include "ops/ProductionRun.h"
#include "ops_test_support.h"
#include "temp_dir_test.h"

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
  explicit ProductionBench(WireFaults faults = {}, ProtocolConfig config = {}) : bench(config, faults) {
    image = NewImage();
    WriteId(image, 0, 12340);
    options.port = kBase;
    options.password = kPassword;
    options.autoIdStep = 10;
  }
  // The number of pagers written; the whole result in `result`.
  int go() {
    result = RunProduction(bench.ops, bench.lport, bench.host, image, options, stop, [&](const PassReport& r) {
      reports.push_back(r);
      passEnds.push_back(bench.clock.now());
      pumpsAtEnd.push_back(bench.host.pumps());
      if (stopAtPass && r.pass == *stopAtPass) stop = true;
      if (also) also(r);
    });
    return result.written;
  }
  // Virtual time and pumps between the end of pass n (1-based) and the start of the next.
  Nanos pauseAfter(int n) const { return bench.host.resetTimes().at(n) - passEnds.at(n - 1); }
  int pumpsAfter(int n) const { return bench.host.resetPumps().at(n) - pumpsAtEnd.at(n - 1); }

  Bench bench;
  PagerImage image;
  ProductionOptions options;
  std::atomic<bool> stop{false};
  std::optional<int> stopAtPass;
  std::function<void(const PassReport&)> also;  // after each pass, before its row
  std::vector<PassReport> reports;
  std::vector<Nanos> passEnds;
  std::vector<int> pumpsAtEnd;
  ProductionResult result;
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

// A stop at once (a signal, the window closing) in the middle of a pass ends
// the run with that pass: reported as stopped, not as a pager fault, ID1 not
// advanced, no pause, the port idle.
TEST(ProductionRun, AStopInAPassEndsTheRunWithIt) {
  ProductionBench run;
  int outs = 0;
  run.bench.io.onOut = [&](int address, std::uint8_t) {
    if (address == kBase && run.bench.ops.OperationStep == 4 && run.reports.size() == 1 && ++outs == 100) {
      run.bench.cancel.cancel();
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
      {2097150, 5, 1, {2097150}, RunEnd::Count, 2097150},                // the count was met as well
      {5, -3, 0, {5, 2}, RunEnd::RangeEnd, 2},                           // below 0 the same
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

// ---- The production log ----------------------------------------------------

TEST(ProductionLogText, ParsesRowsAndRefusesWhatIsNoLog) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::uint32_t> ids;  // of the rows read
    std::string error;               // a part of the message, when refused
  };
  const std::string header = "time,id1,layout,outcome\n";
  const Case cases[] = {
      {"empty", "", {}, ""},
      {"header only", header, {}, ""},
      {"rows", header + "t1,0000100,current,Write Data To Pager Completion\nt2,0000108,,Password Error\n", {100, 108}, ""},
      {"quoted fields and CRLF", header + "\"t,1\",0000100,\"a \"\"b\"\"\",x\r\n", {100}, ""},
      {"row cut short at the end", header + "t1,0000100,current,W\nt2,00001", {100}, ""},
      {"whole last row without its line end", header + "t1,0000100,current,Write Data To Pager Completion", {100}, ""},
      {"last row cut in its outcome", header + "t1,0000100,current,Write Data To Pager Compl", {}, ""},
      {"last row cut in its quotes", header + "t1,0000100,current,\"Read Ddata For Pager,Wait", {}, ""},
      {"last row with a layout cut short", header + "t1,0000100,curr", {}, ""},
      {"header cut short", "time,id1,lay", {}, ""},
      {"header without its line end", "time,id1,layout,outcome", {}, ""},
      {"no line end and no log", "my precious notes", {}, "line 1: not a production log"},
      {"blank line", header + "\nt1,0000100,current,W\n", {100}, ""},
      {"no header", "t1,0000100,current,W\n", {}, "line 1: not a production log"},
      {"three fields", header + "t1,0000100,current\n", {}, "line 2: not a row of four fields"},
      {"open quote", header + "\"t1,0000100,current,W\n", {}, "line 2: not a row"},
      {"ID past the range", header + "t1,2097152,current,W\n", {}, "line 2: ID1 \"2097152\""},
      {"ID not a number", header + "t1,12a,current,W\n", {}, "line 2: ID1 \"12a\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.error.empty()) {
      std::vector<std::uint32_t> ids;
      for (const LogRow& row : ParseLogText(c.text, "run.csv").rows) ids.push_back(row.id1);
      EXPECT_EQ(ids, c.ids);
      continue;
    }
    try {
      ParseLogText(c.text, "run.csv");
      ADD_FAILURE() << "accepted";
    } catch (const ProductionLogError& e) {
      EXPECT_NE(std::string(e.what()).find("run.csv, " + c.error), std::string::npos) << e.what();
    }
  }
}

TEST(ProductionLogText, RowsReadBackAsWritten) {
  const LogRow row{"2026-03-01T14:05:09+01:00", 4711, "legacy", "Data Checksum Error !"};
  const auto rows = ParseLogText(std::string(kLogHeader) + "\n" + FormatLogRow(row) + "\n", "x").rows;
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(FormatLogRow(rows[0]), FormatLogRow(row));
  EXPECT_EQ(FormatLogRow(row), "2026-03-01T14:05:09+01:00,0004711,legacy,Data Checksum Error !");
}

class ProductionLogRun : public TempDirTest {
 protected:
  // Times from a counter, so that each row's time is known.
  std::unique_ptr<ProductionLog> OpenLog() {
    return std::make_unique<ProductionLog>(path("run.csv"), [this] { return "t" + std::to_string(++rowsTimed_); });
  }
  std::string LogText() const {
    std::ifstream in(path("run.csv"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A run of `count` pagers from `start` with step 10 and the log.
  ProductionResult Run(std::uint32_t start, int count, WireFaults faults = {}, int stopAtPass = 0) {
    auto log = OpenLog();
    ProductionBench run(faults);
    WriteId(run.image, 0, start);
    run.options.count = count;
    run.options.log = log.get();
    if (stopAtPass > 0) run.stopAtPass = stopAtPass;
    run.go();
    return run.result;
  }
  int rowsTimed_ = 0;
};

TEST_F(ProductionLogRun, ASecondRunWithTheSameLogWritesNoIdTwice) {
  ASSERT_EQ(Run(100, 3).written, 3);  // 100, 110, 120 at t1..t3
  struct Case {
    std::uint32_t start;
    int written;
    std::string reason;
  };
  const Case cases[] = {
      {100, 0, "ID1 0000100 was already written at t1"},  // refused before the first pass
      {120, 0, "ID1 0000120 was already written at t3"},
      {90, 1, "ID1 0000100 was already written at t1"},  // writes 90, stops before 100
      {95, 3, ""},                                        // 95, 105, 115: between the IDs written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const int before = rowsTimed_;
    const ProductionResult result = Run(c.start, 3);
    EXPECT_EQ(result.written, c.written);
    EXPECT_EQ(result.end, c.reason.empty() ? RunEnd::Count : RunEnd::Duplicate);
    EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
    EXPECT_EQ(rowsTimed_ - before, c.written) << "one row per pass, none for a refused ID";
  }
}

TEST_F(ProductionLogRun, ARunWithStepZeroStopsAtItsSecondPager) {
  auto log = OpenLog();
  ProductionBench run;
  run.options.autoIdStep = 0;
  run.options.log = log.get();
  run.stopAtPass = 5;
  EXPECT_EQ(run.go(), 1);
  EXPECT_EQ(run.result.end, RunEnd::Duplicate);
}

TEST_F(ProductionLogRun, ADisabledId1IsWrittenEveryTime) {
  ASSERT_EQ(Run(12340, 1).written, 1);
  auto log = OpenLog();
  ProductionBench run;
  run.image[pos::kIdFlags] &= 0x7F;
  run.options.id1Enabled = false;
  run.options.log = log.get();
  run.options.count = 2;
  EXPECT_EQ(run.go(), 2);
  EXPECT_EQ(run.result.end, RunEnd::Count);
}

TEST_F(ProductionLogRun, AnId1StillSentEnabledIsCheckedThoughTheSettingSaysDisabled) {
  // The window's ID1 box unticked after the first pager: the increment stops,
  // but the image collected at the start still sends ID1 enabled.
  auto log = OpenLog();
  ProductionBench run;
  run.options.log = log.get();
  run.options.count = 3;
  run.options.refresh = [&](ProductionOptions& o) { o.id1Enabled = run.reports.empty(); };
  EXPECT_EQ(run.go(), 2);
  EXPECT_EQ(run.result.end, RunEnd::Duplicate);
  EXPECT_NE(run.result.reason.find("ID1 0012350 was already written"), std::string::npos) << run.result.reason;
}

TEST_F(ProductionLogRun, ResumeGoesOnAfterTheLastIdWritten) {
  // A failed pass after the last pager written does not move the resume point.
  WireFaults absent;
  absent.absent = true;
  ASSERT_EQ(Run(100, 2).written, 2);  // 100, 110
  Run(110 + 10, 0, absent, 2);        // two passes at 120, none written
  auto log = OpenLog();
  ASSERT_EQ(log->written().Last(), 110U);
  const std::uint32_t resume = ResumeId(log->written(), 10, "run.csv");
  EXPECT_EQ(resume, 120U);
  log.reset();
  EXPECT_EQ(Run(resume, 2).written, 2);  // 120, 130
  EXPECT_EQ(OpenLog()->written().Last(), 130U);

  struct Refused {
    const char* name;
    std::vector<std::uint32_t> written;
    std::int32_t step;
    std::string error;
  };
  const Refused refused[] = {
      {"nothing written", {}, 10, "shows no pager written"},
      {"step 0", {100}, 0, "step of 0"},
      {"end of the range", {2097150}, 5, "ID1 2097150 was the last ID written"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    WrittenIds ids;
    for (std::uint32_t id : r.written) ids.Add(id, "t");
    try {
      ResumeId(ids, r.step, "run.csv");
      ADD_FAILURE() << "resumed";
    } catch (const ProductionLogError& e) {
      EXPECT_NE(std::string(e.what()).find(r.error), std::string::npos) << e.what();
    }
  }
}

TEST_F(ProductionLogRun, EveryPassIsARow) {
  ProtocolConfig wrongPassword;
  wrongPassword.password = PackPasswordBcd("1234");
  {
    auto log = OpenLog();
    ProductionBench run;
    run.options.log = log.get();
    run.options.count = 2;
    run.go();
  }
  {
    auto log = OpenLog();
    ProductionBench run({}, wrongPassword);
    WriteId(run.image, 0, 500);
    run.options.log = log.get();
    run.stopAtPass = 2;
    run.go();
  }
  EXPECT_EQ(LogText(),
            "time,id1,layout,outcome\n"
            "t1,0012340,current,Write Data To Pager Completion\n"
            "t2,0012350,current,Write Data To Pager Completion\n"
            "t3,0000500,,Password Error\n"
            "t4,0000500,,Password Error\n");
}

// A pass that a stop cut short is logged as stopped, never with the text of
// the step it was in.
TEST_F(ProductionLogRun, AStoppedPassIsLoggedAsStopped) {
  auto log = OpenLog();
  ProductionBench run;
  run.options.log = log.get();
  int outs = 0;
  run.bench.io.onOut = [&](int address, std::uint8_t) {
    if (address == kBase && run.bench.ops.OperationStep == 4 && ++outs == 100) run.bench.cancel.cancel();
  };
  EXPECT_EQ(run.go(), 0);
  log.reset();
  EXPECT_EQ(LogText(), "time,id1,layout,outcome\nt1,0012340,current,Stopped\n");
}

// A stopped pass is no failure: it does not count toward --max-failures
// (one failure before it, a limit of two, and the run ends as stopped), and
// the log row after a failed pass's row says "Stopped".
TEST_F(ProductionLogRun, AStoppedPassIsNoFailedPass) {
  auto log = OpenLog();
  ProductionBench run;
  run.options.log = log.get();
  run.options.maxFailures = 2;
  run.options.refresh = [&](ProductionOptions& o) {
    o.password = run.reports.empty() ? PackPasswordBcd("1234") : kPassword;
  };
  int outs = 0;
  run.bench.io.onOut = [&](int address, std::uint8_t) {
    if (address == kBase && run.reports.size() == 1 && run.bench.ops.OperationStep == 4 && ++outs == 100) {
      run.bench.cancel.cancel();
    }
  };
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(run.result.end, RunEnd::Stopped);
  EXPECT_EQ(run.result.failed, 1);
  EXPECT_TRUE(run.result.reason.empty()) << run.result.reason;
  ASSERT_EQ(run.reports.size(), 2U);
  EXPECT_FALSE(run.reports[0].stopped);
  EXPECT_TRUE(run.reports[1].stopped);
  EXPECT_EQ(run.reports[1].failed, 1);
  log.reset();
  EXPECT_EQ(LogText(), "time,id1,layout,outcome\nt1,0012340,,Password Error\nt2,0012340,current,Stopped\n");
}

// The end of a log without a line end: a whole row counts and is kept (the
// next row brings its line end), anything cut short is cut off with the next
// row, and a text that cannot be the start of a log is refused untouched. A
// run refused at its start changes nothing.
TEST_F(ProductionLogRun, ALastLineWithoutItsLineEnd) {
  const std::string header = "time,id1,layout,outcome\n";
  const std::string row = "t0,0000100,current,Write Data To Pager Completion";
  const std::string next = "t1,0000200,current,Write Data To Pager Completion\n";
  struct Case {
    const char* name;
    std::string text;
    std::size_t written;  // IDs the log shows written when opened
    std::string after;    // the text once a row went in; "" when refused
  };
  const Case cases[] = {
      {"row cut short", header + row + "\nt0,00001", 1, header + row + "\n" + next},
      {"row cut in its outcome", header + "t0,0000100,current,Write Data To Pa", 0, header + next},
      {"whole row", header + row, 1, header + row + "\n" + next},
      {"whole row with CR", header + row + "\r", 1, header + row + "\r\n" + next},
      {"header cut short", "time,id", 0, header + next},
      {"whole header", "time,id1,layout,outcome", 0, header + next},
      {"no log", "my precious notes", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(path("run.csv"), std::ios::trunc) << c.text; }
    rowsTimed_ = 0;
    if (c.after.empty()) {
      EXPECT_THROW(OpenLog(), ProductionLogError);
      EXPECT_EQ(LogText(), c.text);
      continue;
    }
    auto log = OpenLog();
    EXPECT_EQ(log->written().size(), c.written);
    log->Reserve(200);
    EXPECT_EQ(LogText(), c.text) << "nothing changes before the first row";
    log->Append(200, "current", "Write Data To Pager Completion");
    log.reset();
    EXPECT_EQ(LogText(), c.after);
    EXPECT_EQ(OpenLog()->written().size(), c.written + 1);
  }
}

// A row goes in whole or not at all: one that does not fit (a file-size limit
// stands in for a full disk) is cut off again, so the next row, once there is
// room, starts on a line of its own.
TEST_F(ProductionLogRun, ARowThatCannotBeWrittenLeavesTheLogAsItWas) {
  auto log = OpenLog();
  log->Append(100, "current", "Write Data To Pager Completion");
  const std::string before = LogText();
  for (const std::size_t room : {std::size_t{0}, std::size_t{10}}) {
    SCOPED_TRACE(room);
    {
      const FileSizeLimit full(before.size() + room);
      try {
        log->Append(110, "current", "Write Data To Pager Completion");
        ADD_FAILURE() << "a row went past the limit";
      } catch (const ProductionLogError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot write the production log " + path("run.csv") + ": File too large"),
                  std::string::npos)
            << e.what();
      }
    }
    EXPECT_EQ(LogText(), before);
    EXPECT_FALSE(log->written().WrittenAt(110)) << "not written as far as the log knows";
  }
  log->Append(110, "current", "Write Data To Pager Completion");
  EXPECT_EQ(LogText(), before + "t4,0000110,current,Write Data To Pager Completion\n");
}

// A pager must never hold an ID its log cannot show (a resumed run would
// write it again): a log without room for the next row ends the run before
// that pass, and a row lost after its pass all the same (the room gone
// meanwhile) ends it naming the ID and where to go on.
TEST_F(ProductionLogRun, APagerGetsNoIdTheLogCannotShow) {
  struct Case {
    const char* name;
    std::optional<std::size_t> room;  // beyond the log's start, from the start of the run
    int fullAfterPass = 0;            // the file may not grow from this pass's row on
    bool wrongPassword = false;
    int passes;
    std::vector<std::string> rows;  // the ID1s the run adds to the log
    std::string reason;
  };
  const Case cases[] = {
      {"no room for the first row", 20, 0, false, 0, {},
       "File too large; the run ended before the pass that would write ID1 0012340, so every pager written is in "
       "the log"},
      {"room for one row", 120, 0, false, 1, {"0012340"},
       "File too large; the run ended before the pass that would write ID1 0012350"},
      {"a written pager's row lost", std::nullopt, 2, false, 2, {"0012340"},
       "File too large; ID1 0012350 went into a pager (Write Data To Pager Completion) but is not in the log: start "
       "the next run at ID1 0012360, since going on after the last ID the log shows would write 0012350 again"},
      {"a failed pass's row lost", std::nullopt, 1, true, 1, {},
       "File too large; the row of pass 1 (ID1 0012340, Password Error) is not in the log, and that pass wrote no "
       "pager"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream out(path("run.csv"), std::ios::trunc);
      out << "time,id1,layout,outcome\nt0,0000100,current,Write Data To Pager Completion\n";
    }
    const std::string before = LogText();
    ProtocolConfig config;
    if (c.wrongPassword) config.password = PackPasswordBcd("1234");
    ProductionBench run({}, config);
    run.options.count = 3;
    std::optional<FileSizeLimit> limit;
    if (c.room) limit.emplace(before.size() + *c.room);
    run.also = [&](const PassReport& r) {
      if (r.pass == c.fullAfterPass) limit.emplace(LogText().size());
    };
    {
      auto log = OpenLog();
      run.options.log = log.get();
      run.go();
    }
    limit.reset();
    EXPECT_EQ(run.result.end, RunEnd::LogError);
    EXPECT_EQ(run.result.passes, c.passes);
    EXPECT_NE(run.result.reason.find("cannot write the production log " + path("run.csv") + ": " + c.reason),
              std::string::npos)
        << run.result.reason;
    std::string added = LogText().substr(before.size());
    std::vector<std::string> ids;
    for (std::size_t at = 0; at < added.size(); at = added.find('\n', at) + 1) {
      ids.push_back(added.substr(added.find(',', at) + 1, 7));
    }
    EXPECT_EQ(ids, c.rows);
  }
}

TEST_F(ProductionLogRun, ALogThatCannotBeOpenedIsAnError) {
  EXPECT_THROW(ProductionLog(path("missing/run.csv")), ProductionLogError);
  // What is no file is refused at once, and so is a log another program uses.
  ASSERT_EQ(::mkfifo(path("fifo.csv").c_str(), 0600), 0);
  const std::pair<std::string, std::string> refused[] = {
      {path("fifo.csv"), "a FIFO, not a regular file"},
      {"/dev/null", "a character device, not a regular file"},
  };
  for (const auto& [what, reason] : refused) {
    try {
      ProductionLog log(what);
      ADD_FAILURE() << "opened " << what;
    } catch (const ProductionLogError& e) {
      EXPECT_NE(std::string(e.what()).find(what + ": " + reason), std::string::npos) << e.what();
    }
  }
  { std::ofstream(path("held.csv")) << kLogHeader << "\n"; }
  const int other = ::open(path("held.csv").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0);
  try {
    ProductionLog log(path("held.csv"));
    ADD_FAILURE() << "opened a log another program holds";
  } catch (const ProductionLogError& e) {
    EXPECT_NE(std::string(e.what()).find("held.csv is in use by another program"), std::string::npos) << e.what();
  }
  ::close(other);
  {
    std::ofstream out(path("image.psg"));
    out << "not a log\n";
  }
  EXPECT_THROW(ProductionLog(path("image.psg")), ProductionLogError);
}

// A log that this run created and that got no row is removed again when it
// closes (a refused start); --resume with it says that it does not exist.
TEST_F(ProductionLogRun, ALogCreatedButNotWrittenIsRemoved) {
  struct Case {
    const char* name;
    bool existed;
    bool row;
    bool kept;
  };
  const Case cases[] = {
      {"created, no row", false, false, false},
      {"created, a row", false, true, true},
      {"there before, empty", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path("run.csv"));
    if (c.existed) std::ofstream(path("run.csv")).close();
    {
      auto log = OpenLog();
      EXPECT_EQ(log->created(), !c.existed);
      try {
        ResumeId(*log, 1);
        ADD_FAILURE() << "resumed";
      } catch (const ProductionLogError& e) {
        EXPECT_NE(std::string(e.what()).find(c.existed ? "shows no pager written" : "run.csv does not exist"),
                  std::string::npos)
            << e.what();
      }
      log->Reserve(100);
      if (c.row) log->Append(100, "current", "Write Data To Pager Completion");
    }
    EXPECT_EQ(std::filesystem::exists(path("run.csv")), c.kept);
  }
}

}  // namespace
}  // namespace zelpaq::test
