// SPDX-License-Identifier: GPL-3.0-or-later
// A production log's text: rows, the header, the log's own words, and tails
// that are and are not rows cut short.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ops/LogText.h"
#include "ops/LogWords.h"
#include "ops/ProductionLog.h"
#include "ops/StatusMessages.h"
#include "temp_dir_test.h"

namespace zelpaq::test {
namespace {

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
      {"rows",
       header + "t1,0000100,current,Write Data To Pager Completion\nt2,0000108,,Password Error\n",
       {100, 108},
       ""},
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

// The words are the log's: a log written before the screen's texts were
// reworded must read the same, so they are pinned here, not taken from the
// screen's table.
TEST(LogWords, AreTheLogsOwn) {
  const std::pair<StatusIndex, const char*> outcomes[] = {
      {StatusIndex::kPowerOnFail, "Pager Power ON Fail !"},
      {StatusIndex::kCommandError, "Send Command To Pager Error !"},
      {StatusIndex::kReadError, "Read Data For Pager Error !"},
      {StatusIndex::kWriteError, "Write Data To Pager Error !"},
      {StatusIndex::kChecksumError, "Data Checksum Error !"},
      {StatusIndex::kWriteDone, "Write Data To Pager Completion"},
      {StatusIndex::kPasswordError, "Password Error"},
      {StatusIndex::kRepeatStart, "Repeat Write Data To Pager,[ESC] Key Exit"},
      {StatusIndex::kVerify, "Verify Data For Pager,Wait........."},
  };
  for (const auto& [index, word] : outcomes) {
    EXPECT_EQ(PassOutcomeWord(index), word) << static_cast<int>(index);
    EXPECT_TRUE(IsLogWord(word)) << word;
    EXPECT_EQ(IsWrittenOutcome(word), index == StatusIndex::kWriteDone) << word;
  }
  EXPECT_EQ(log_word::kStarted, "Started");
  EXPECT_EQ(log_word::kStartedStepZero, "Started (auto-ID step 0)");
  EXPECT_EQ(log_word::kStopped, "Stopped");
  EXPECT_EQ(log_word::kNotHeld, "Pager Does Not Hold The Image");
  EXPECT_EQ(log_word::kReadBackFailed, "Read Back Failed");
  for (std::string_view word : {log_word::kNotHeld, log_word::kReadBackFailed}) {
    EXPECT_TRUE(IsLogWord(word));
    EXPECT_FALSE(IsWrittenOutcome(word));
  }
  for (std::string_view word : {log_word::kStarted, log_word::kStartedStepZero}) EXPECT_TRUE(IsStartedWord(word));
  EXPECT_FALSE(IsStartedWord("Stopped"));
  EXPECT_FALSE(IsLogWord("Write Data To Pager Completion "));
}

// What follows the last line end: a row cut short is left out (and cut off
// with the next row), but only a tail a row could have left; anything longer
// or stranger is refused with the reason, the file untouched, and reading
// never holds more than a line of it.
class LogTail : public TempDirTest {
 protected:
  std::string LogText() const {
    std::ifstream in(path("run.csv"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(LogTail, OnlyWhatCanBeACutRowIsCutOff) {
  const std::string header = "time,id1,layout,outcome\n";
  const std::string row = "2026-01-01T00:00:00+00:00,0000100,current,Write Data To Pager Completion\n";
  const std::size_t longest = MaxRowLength() - 1;  // a row without its line end
  struct Case {
    const char* name;
    std::string text;       // before the sparse part
    std::size_t zeros = 0;  // then a hole of this many zero bytes
    std::string error;      // "" when a row goes in, the tail cut off
  };
  const Case cases[] = {
      {"a row cut short", header + row + row.substr(0, 40), 0, ""},
      {"a row cut short at its longest", header + row + std::string(longest - 1, '0'), 0, ""},
      {"text as long as a whole row", header + row + std::string(longest, 'x'), 0,
       "line 3: " + std::to_string(longest) +
           " bytes at the end of the file without a line end, more than a row cut short can leave: nothing is cut "
           "off, and the file is left as it is"},
      {"a long text", header + row + std::string(300 * 1024, 'x'), 0,
       "line 3: more than 4096 bytes without a line end, which no row of a production log has"},
      {"zero bytes", header + row + std::string(300 * 1024, '\0'), 0, "line 3: more than 4096 bytes"},
      {"a sparse file of zeros after a row", header + row, 64 << 20, "line 3: more than 4096 bytes"},
      {"a sparse file of zeros", "", 1 << 30, "line 1: not a production log"},
      {"a long line amid rows", header + std::string(5000, 'y') + "\n" + row, 0, "line 2: more than 4096 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream out(path("run.csv"), std::ios::binary | std::ios::trunc);
      out << c.text;
    }
    if (c.zeros > 0) std::filesystem::resize_file(path("run.csv"), c.text.size() + c.zeros);
    const auto size = std::filesystem::file_size(path("run.csv"));
    const std::string before = c.zeros > 0 ? "" : LogText();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const long peakBefore = usage.ru_maxrss;
    if (!c.error.empty()) {
      try {
        ProductionLog log(path("run.csv"));
        ADD_FAILURE() << "read";
      } catch (const ProductionLogError& e) {
        EXPECT_NE(std::string(e.what()).find("production log " + path("run.csv") + ", " + c.error), std::string::npos)
            << e.what();
      }
      EXPECT_EQ(std::filesystem::file_size(path("run.csv")), size);
      if (c.zeros == 0) {
        EXPECT_EQ(LogText(), before);
      }
      ::getrusage(RUSAGE_SELF, &usage);
      EXPECT_LT(usage.ru_maxrss - peakBefore, 16 * 1024) << "kB more at the peak";
      continue;
    }
    {
      ProductionLog log(path("run.csv"), [] { return std::string("t"); });
      EXPECT_EQ(log.written().size(), 1U);
      log.Reserve();
      log.Append(200, "current", "Pager Power ON Fail !");
    }
    EXPECT_EQ(LogText(), header + row + "t,0000200,current,Pager Power ON Fail !\n");
  }
}

}  // namespace
}  // namespace zelpaq::test
