// SPDX-License-Identifier: GPL-3.0-or-later
// The production log in a run: its rows, the IDs it keeps from repeating, a
// resumed run, and a log that cannot take a row.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/FormFields.h"
#include "link/PortIo.h"
#include "ops/LoggedWrite.h"
#include "ops/ProductionLog.h"
#include "ops/ProductionRun.h"
#include "production_bench.h"

namespace zelpaq::test {
namespace {

TEST_F(ProductionLogRun, ASecondRunWithTheSameLogWritesNoIdTwice) {
  ASSERT_EQ(Run(100, 3).written, 3);  // 100, 110, 120: rows t1..t6, written at t2, t4, t6
  struct Case {
    std::uint32_t start;
    int written;
    std::string reason;
  };
  const Case cases[] = {
      {100, 0, "ID1 0000100 was already written at t2"},  // refused before the first pass
      {120, 0, "ID1 0000120 was already written at t6"},
      {90, 1, "ID1 0000100 was already written at t2"},  // writes 90, stops before 100
      {95, 3, ""},                                       // 95, 105, 115: between the IDs written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const int before = rowsTimed_;
    const ProductionResult result = Run(c.start, 3);
    EXPECT_EQ(result.written, c.written);
    EXPECT_EQ(result.end, c.reason.empty() ? RunEnd::Count : RunEnd::Duplicate);
    EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
    EXPECT_EQ(rowsTimed_ - before, 2 * c.written) << "two rows per pass, none for a refused ID";
  }
}

// An auto-ID step of 0 writes one ID into every pager on purpose (a batch of
// identical pagers, a shared group ID): every pass is a row, and the ID may
// come again in such runs only, never after a run that gave it to one pager.
TEST_F(ProductionLogRun, StepZeroWritesOneIdIntoEveryPager) {
  const std::string header = "time,id1,layout,outcome\n";
  const std::string done = "t0,0012340,current,Write Data To Pager Completion\n";
  struct Case {
    const char* name;
    std::string log;  // before the run
    std::int32_t step;
    int written;  // of 3
    std::string reason;
  };
  const Case cases[] = {
      {"a new log", "", 0, 3, ""},
      {"after a run with step 0", header + "t0,0012340,,Started (auto-ID step 0)\n" + done, 0, 3, ""},
      {"after a pass of step 0 with no outcome", header + "t0,0012340,,Started (auto-ID step 0)\n", 0, 3, ""},
      {"after a run with a step", header + "t0,0012340,,Started\n" + done, 0, 0,
       "ID1 0012340 was already written at t0 (the production log shows it), and not by a run with an auto-ID "
       "step of 0"},
      {"after a log of old rows", header + done, 0, 0, "ID1 0012340 was already written at t0"},
      {"a step after a run with step 0", header + "t0,0012340,,Started (auto-ID step 0)\n" + done, 10, 0,
       "ID1 0012340 was already written at t0 (the production log shows it)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(path("run.csv"), std::ios::trunc) << c.log; }
    rowsTimed_ = 0;
    auto log = OpenLog();
    ProductionBench run;
    run.options.autoIdStep = c.step;
    run.options.log = log.get();
    run.options.count = 3;
    EXPECT_EQ(run.go(), c.written);
    EXPECT_EQ(run.result.end, c.reason.empty() ? RunEnd::Count : RunEnd::Duplicate);
    EXPECT_EQ(run.result.reason.substr(0, c.reason.size()), c.reason);
    log.reset();
    std::string rows;
    for (int pass = 0; pass < c.written; ++pass) {
      rows += "t" + std::to_string(2 * pass + 1) + ",0012340,,Started (auto-ID step 0)\n";
      rows += "t" + std::to_string(2 * pass + 2) + ",0012340,current,Write Data To Pager Completion\n";
    }
    EXPECT_EQ(LogText(), (c.log.empty() ? header : c.log) + rows);
  }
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

  struct Case {
    const char* name;
    std::vector<std::uint32_t> written;  // in order
    bool stepZero;                       // the passes that wrote them were of a run with step 0
    std::int32_t step;
    std::optional<std::uint32_t> id;  // where a resumed run starts
    std::string error;                // otherwise
  };
  const Case cases[] = {
      {"after the last", {100, 300, 200}, false, 10, 210, ""},
      {"nothing written", {}, false, 10, std::nullopt, "shows no pager written"},
      {"step 0 after a step",
       {100},
       false,
       0,
       std::nullopt,
       "with an auto-ID step of 0 the run would write ID1 0000100 again"},
      {"step 0 after step 0", {100}, true, 0, 100, ""},
      {"end of the range", {2097150}, false, 5, std::nullopt, "ID1 2097150 was the last ID written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WrittenIds ids;
    for (std::uint32_t id : c.written) ids.Add(id, "t", c.stepZero);
    try {
      EXPECT_EQ(ResumeId(ids, c.step, "run.csv"), c.id);
      EXPECT_TRUE(c.error.empty()) << "resumed";
    } catch (const ProductionLogError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      EXPECT_FALSE(c.id) << e.what();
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
            "t1,0012340,,Started\n"
            "t2,0012340,current,Write Data To Pager Completion\n"
            "t3,0012350,,Started\n"
            "t4,0012350,current,Write Data To Pager Completion\n"
            "t5,0000500,,Started\n"
            "t6,0000500,,Password Error\n"
            "t7,0000500,,Started\n"
            "t8,0000500,,Password Error\n");
}

// A pass that a stop cut short is logged as stopped, never with the text of
// the step it was in.
TEST_F(ProductionLogRun, AStoppedPassIsLoggedAsStopped) {
  auto log = OpenLog();
  ProductionBench run;
  run.options.log = log.get();
  int outs = 0;
  run.bench.io.onOut = [&](int address, std::uint8_t) {
    if (address == kBase && run.bench.ops.step() == 4 && ++outs == 100) run.bench.cancel.requestNow();
  };
  EXPECT_EQ(run.go(), 0);
  log.reset();
  EXPECT_EQ(LogText(), "time,id1,layout,outcome\nt1,0012340,,Started\nt2,0012340,current,Stopped\n");
}

// A pager whose memory cannot be kept (the virtual pager's memory file on a
// full disk) fails its pass, which is logged; every pass would meet it
// again, so the run ends there, saying why.
TEST_F(ProductionLogRun, AMemoryThatCannotBeKeptEndsTheRunAfterItsRow) {
  auto log = OpenLog();
  ProductionBench run;
  run.bench.protocol.onStore([](const PagerImage&) { throw DeviceFault("memory file: No space left on device"); });
  run.options.log = log.get();
  run.options.count = 2;
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(run.result.end, RunEnd::DeviceFault);
  EXPECT_EQ(run.result.reason, "memory file: No space left on device");
  EXPECT_EQ(run.result.failed, 1);
  ASSERT_EQ(run.reports.size(), 1U);
  EXPECT_EQ(run.reports[0].fault, "memory file: No space left on device");
  EXPECT_EQ(ReadId(run.image.data(), 0), 12340U);
  EXPECT_TRUE(run.bench.portLeftIdle());
  log.reset();
  EXPECT_EQ(LogText(),
            "time,id1,layout,outcome\nt1,0012340,,Started\nt2,0012340,current,Send Command To Pager Error !\n");
}

// With the read back a pass is written only when its pager holds the image:
// one that did not take the confirm (its byte spoilt on the wire) is a failed
// pass in the log's own words, and its ID goes to the next pass.
TEST_F(ProductionLogRun, APassReadBackIsWrittenOnlyWhenThePagerHoldsTheImage) {
  const int confirm = 4 + 2 * (kL + 2) + 1;  // the confirm's byte in a write session
  struct Case {
    const char* name;
    bool readBack;
    std::optional<int> flip;
    RunEnd end;
    int written;
    int sessions;  // writes and reads the pager saw
    std::string rows;
    std::string reason;
  };
  const Case cases[] = {
      {"read back, held", true, std::nullopt, RunEnd::Count, 2, 4,
       "t1,0012340,,Started\nt2,0012340,current,Write Data To Pager Completion\n"
       "t3,0012350,,Started\nt4,0012350,current,Write Data To Pager Completion\n",
       ""},
      {"read back, confirm spoilt", true, confirm, RunEnd::MaxFailures, 0, 4,
       "t1,0012340,,Started\nt2,0012340,current,Pager Does Not Hold The Image\n"
       "t3,0012340,,Started\nt4,0012340,current,Pager Does Not Hold The Image\n",
       "2 failed passes in a row"},
      {"not read back, confirm spoilt", false, confirm, RunEnd::Count, 2, 2,
       "t1,0012340,,Started\nt2,0012340,current,Write Data To Pager Completion\n"
       "t3,0012350,,Started\nt4,0012350,current,Write Data To Pager Completion\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(path("run.csv"), std::ios::trunc); }
    rowsTimed_ = 0;
    auto log = OpenLog();
    WireFaults faults;
    faults.flipByte = c.flip;
    ProductionBench run(faults);
    run.options.log = log.get();
    run.options.readBack = c.readBack;
    run.options.count = 2;
    run.options.maxFailures = 2;
    EXPECT_EQ(run.go(), c.written);
    EXPECT_EQ(run.result.end, c.end);
    EXPECT_EQ(run.result.reason, c.reason);
    EXPECT_EQ(run.result.failed, static_cast<int>(run.reports.size()) - c.written);
    EXPECT_EQ(run.bench.protocol.sessions(), c.sessions);
    EXPECT_EQ(log->written().size(), static_cast<std::size_t>(c.written));
    for (const PassReport& r : run.reports)
      EXPECT_EQ(r.readBack.has_value(), c.readBack && r.status == StatusIndex::kWriteDone);
    log.reset();
    EXPECT_EQ(LogText(), "time,id1,layout,outcome\n" + c.rows);
  }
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
    if (address == kBase && run.reports.size() == 1 && run.bench.ops.step() == 4 && ++outs == 100) {
      run.bench.cancel.requestNow();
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
  EXPECT_EQ(LogText(),
            "time,id1,layout,outcome\nt1,0012340,,Started\nt2,0012340,,Password Error\nt3,0012340,,Started\n"
            "t4,0012340,current,Stopped\n");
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
      {"whole row of a pass read back", header + "t0,0000100,current,Pager Does Not Hold The Image", 0,
       header + "t0,0000100,current,Pager Does Not Hold The Image\n" + next},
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
    log->Reserve();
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
    std::vector<std::string> rows;  // the ID1s of the rows the run adds to the log
    std::string reason;
  };
  const Case cases[] = {
      {"no room for the first pass",
       20,
       0,
       false,
       0,
       {},
       "File too large; the run ended before the pass that would write ID1 0012340, so every pager written is in "
       "the log"},
      {"room for one pass",
       200,
       0,
       false,
       1,
       {"0012340", "0012340"},
       "File too large; the run ended before the pass that would write ID1 0012350"},
      {"a written pager's outcome lost",
       std::nullopt,
       2,
       false,
       2,
       {"0012340", "0012340", "0012350"},
       "File too large; ID1 0012350 went into a pager (Write Data To Pager Completion): the log shows that pass "
       "under way but not its outcome, so ID1 0012350 counts as written there and a resumed run goes on after it"},
      {"a failed pass's outcome lost",
       std::nullopt,
       1,
       true,
       1,
       {"0012340"},
       "File too large; the pass with ID1 0012340 wrote no pager (Password Error), but the log shows that pass "
       "under way but not its outcome, so ID1 0012340 counts as written there"},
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
    if (c.fullAfterPass > 0) {
      // The pass whose outcome is missing counts as written from then on.
      const auto reopened = OpenLog();
      const auto* entry = reopened->written().Find(static_cast<std::uint32_t>(std::stoul(c.rows.back())));
      ASSERT_NE(entry, nullptr);
      EXPECT_TRUE(entry->unfinished);
    }
  }
}

// A pass whose row went in before the pager was touched and whose outcome
// never came (a crash, a power cut, a kill between the pager and the log)
// may have left its ID in a pager: the log counts it as written and says so.
TEST_F(ProductionLogRun, APassWithoutItsOutcomeCountsAsWritten) {
  const std::string header = "time,id1,layout,outcome\n";
  const std::string started = "t0,0000100,,Started\n";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::uint32_t> unfinished;  // IDs counted as written for want of an outcome
    std::vector<std::uint32_t> written;     // IDs shown written
    std::optional<std::uint32_t> last;
  };
  const Case cases[] = {
      {"the last pass", header + started, {100}, {}, 100},
      {"its outcome cut short", header + started + "t1,0000100,current,Write Da", {100}, {}, 100},
      {"a pass after it",
       header + started + "t1,0000200,,Started\nt2,0000200,current,Pager Power ON Fail !\n",
       {100},
       {},
       100},
      {"its outcome", header + started + "t1,0000100,current,Write Data To Pager Completion\n", {}, {100}, 100},
      {"a failed pass", header + started + "t1,0000100,,Pager Power ON Fail !\n", {}, {}, std::nullopt},
      {"an outcome of another ID",
       header + started + "t1,0000300,current,Write Data To Pager Completion\n",
       {100},
       {300},
       300},
      {"old rows only", header + "t1,0000300,current,Write Data To Pager Completion\n", {}, {300}, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(path("run.csv"), std::ios::trunc) << c.text; }
    const auto log = OpenLog();
    std::vector<std::uint32_t> unfinished, written;
    for (std::uint32_t id : {100U, 200U, 300U}) {
      if (const auto* entry = log->written().Find(id)) (entry->unfinished ? unfinished : written).push_back(id);
    }
    EXPECT_EQ(unfinished, c.unfinished);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(log->written().Last(), c.last);
    if (!c.unfinished.empty()) {
      EXPECT_EQ(DuplicateId(log->written(), 100, true),
                "ID1 0000100 may be in a pager: a pass that writes it started at t0 and the production log has no "
                "outcome for it (a crash or a power cut), so it counts as written");
    }
    if (c.last == 100U) {
      EXPECT_EQ(ResumeId(*log, 10), 110U);
      EXPECT_EQ(ResumeNote(log->written()),
                c.unfinished.empty() ? "the last the log shows written"
                                     : "the last the log shows: its pass has no outcome, so it may be in a pager");
    }
  }
}

// A run that dies between the pager's store and the outcome row (a crash
// stands in: the run is thrown out of once the pager holds the record) leaves
// the ID in the log, so the next run neither writes it again nor goes on
// before it.
TEST_F(ProductionLogRun, ARunThatDiesAfterTheStoreLeavesItsIdInTheLog) {
  {
    auto log = OpenLog();
    ProductionBench run;
    run.options.log = log.get();
    run.bench.io.onOut = [&](int, std::uint8_t) {
      if (ReadId(run.bench.protocol.memory().data(), 0) == 12340) throw std::runtime_error("power cut");
    };
    EXPECT_THROW(run.go(), std::runtime_error);
    EXPECT_EQ(ReadId(run.bench.protocol.memory().data(), 0), 12340U) << "the pager holds the ID";
  }
  EXPECT_EQ(LogText(), "time,id1,layout,outcome\nt1,0012340,,Started\n");
  EXPECT_EQ(Run(12340, 1).end, RunEnd::Duplicate);
  auto log = OpenLog();
  EXPECT_EQ(ResumeId(*log, 10), 12350U);
}

// A port that cannot be used fails before the pager is touched: no row goes
// in, and a log the run created is removed again.
TEST_F(ProductionLogRun, APortThatCannotBeUsedLeavesNoRow) {
  {
    auto log = OpenLog();
    ProductionBench run;
    run.options.log = log.get();
    run.bench.io.refuse = true;
    EXPECT_THROW(run.go(), PortError);
  }
  EXPECT_FALSE(std::filesystem::exists(path("run.csv")));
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
      log->Reserve();
      if (c.row) log->Append(100, "current", "Write Data To Pager Completion");
    }
    EXPECT_EQ(std::filesystem::exists(path("run.csv")), c.kept);
  }
}

// A single write with a log has a pass's rows around it; a log without room
// keeps the pager from being touched, and an outcome that cannot go in
// leaves the ID counted as written.
TEST_F(ProductionLogRun, ASingleWriteKeepsTheLogAsAPassDoes) {
  struct Case {
    const char* name;
    std::optional<std::size_t> room;  // beyond the log's start
    bool fullAfterBegin;              // the outcome row finds no room
    bool ok;
    bool touched;
    std::string rows;
    std::string error;
  };
  const Case cases[] = {
      {"rows around it", std::nullopt, false, true, true,
       "t1,0012340,,Started\nt2,0012340,current,Write Data To Pager Completion\n", ""},
      {"no room", 20, false, false, false, "", "File too large; the pager was not touched"},
      {"the outcome lost", std::nullopt, true, true, true, "t1,0012340,,Started\n",
       "File too large; ID1 0012340 went into a pager (Write Data To Pager Completion): the log shows that pass under "
       "way but not its outcome"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path("run.csv"));
    rowsTimed_ = 0;
    Bench bench;
    PagerImage image = NewImage();
    WriteId(image, 0, 12340);
    LoggedWrite done;
    {
      auto log = OpenLog();
      std::optional<FileSizeLimit> limit;
      if (c.room) limit.emplace(*c.room);
      bench.io.onOut = [&](int, std::uint8_t) {
        if (c.fullAfterBegin && !limit && rowsTimed_ == 1) limit.emplace(LogText().size());
      };
      done = WriteWithLog(bench.ops, kBase, kPassword.data(), image, log.get(), false);
    }
    EXPECT_EQ(done.ok, c.ok);
    EXPECT_EQ(done.started, c.touched);
    EXPECT_EQ(ReadId(bench.protocol.memory().data(), 0) == 12340U, c.touched);
    EXPECT_NE(done.logError.value_or("").find(c.error), std::string::npos) << done.logError.value_or("");
    EXPECT_EQ(!done.logError, c.error.empty());
    const std::string rows = c.rows.empty() ? "" : std::string(kLogHeader) + "\n" + c.rows;
    EXPECT_EQ(std::filesystem::exists(path("run.csv")) ? LogText() : "", rows)
        << "a log created and not written is gone";
  }
}

}  // namespace
}  // namespace zelpaq::test
