// SPDX-License-Identifier: GPL-3.0-or-later
// A production run that reads each pager and keeps its record before writing
// it: a pager whose record was not had is not written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ops/CoolDown.h"
#include "ops/LogWords.h"
#include "ops/ProductionRun.h"
#include "production_bench.h"

namespace zelpaq::test {
namespace {

TEST(ProductionRun, BackupFirstWritesOnlyAPagerWhoseRecordWasKept) {
  struct Case {
    const char* what;
    std::optional<int> flipByte;  // a byte of the read spoilt on the wire
    std::string notKept;          // what keeping says; "" when it kept the record
    int written;
    std::size_t kept;  // records handed over
    std::optional<RunEnd> end;
    std::string_view outcome;
  };
  const Case cases[] = {
      {"kept, then written", std::nullopt, "", 1, 1, RunEnd::Count, PassOutcomeWord(StatusIndex::kWriteDone)},
      {"a read that fails", 3, "", 0, 0, std::nullopt, PassOutcomeWord(StatusIndex::kChecksumError)},
      {"a record not kept", std::nullopt, "disk full", 0, 0, RunEnd::NotKept, log_word::kNotKept},
  };
  for (const Case& c : cases) {
    WireFaults faults;
    faults.flipByte = c.flipByte;
    ProductionBench run(faults);
    const PagerImage before = run.bench.protocol.memory();
    run.options.count = 1;
    run.stopAtPass = 1;
    std::vector<PagerRecord> records;
    run.options.backupFirst = [&](const PagerRecord& record) {
      records.push_back(record);
      return c.notKept;
    };
    EXPECT_EQ(run.go(), c.written) << c.what;
    if (c.end) {
      EXPECT_EQ(run.result.end, *c.end) << c.what;
    }
    ASSERT_EQ(run.reports.size(), 1U) << c.what;
    EXPECT_EQ(PassOutcome(run.reports[0]), c.outcome) << c.what;
    if (!c.notKept.empty()) {
      EXPECT_EQ(records.size(), 1U) << c.what;
      EXPECT_EQ(run.result.reason, c.notKept) << c.what;
      EXPECT_EQ(run.result.failed, 0) << c.what << ": no pager failed";
    } else {
      EXPECT_EQ(records.size(), c.kept) << c.what;
    }
    if (!records.empty()) {
      EXPECT_EQ(records[0].image, before) << c.what << ": the pager's old record";
    }
    if (c.written == 0) {
      EXPECT_EQ(run.bench.protocol.memory(), before) << c.what << ": the pager keeps its record";
    }
    if (c.written == 1) {
      EXPECT_EQ(ReadId(run.bench.protocol.memory().data(), 0), 12340U) << c.what;
    }
    EXPECT_TRUE(run.bench.portLeftIdle()) << c.what;
  }
}

TEST(ProductionRun, BackupFirstRestsAsAfterAReadBeforeTheWrite) {
  ProductionBench plain;
  plain.options.count = 1;
  plain.go();
  ProductionBench first;
  first.options.count = 1;
  first.options.backupFirst = [](const PagerRecord&) { return std::string(); };
  first.go();
  // The read, then the read's rest, before the same write.
  EXPECT_GE(first.passEnds.at(0) - plain.passEnds.at(0), kReadCoolDown.length());
}

}  // namespace
}  // namespace zelpaq::test
