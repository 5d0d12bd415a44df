// SPDX-License-Identifier: GPL-3.0-or-later
// The production log: one CSV row per pass of a production run (time, ID1
// sent, layout, outcome). It is the run's memory across days and stations:
// an ID it shows written is never handed out again by accident, and a stopped
// run goes on after the last ID it shows written. The command line and the
// window read and write it through this one module, so both keep one format.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/RecordFile.h"
#include "ops/LogText.h"
#include "ops/LogWords.h"

namespace zelpaq {

// The layout a pager's answer to the password names; "" when it gave none
// (-1) or refused the password (0).
const char* AnswerLayoutName(int answer);

// Local time as ISO 8601 with its offset, e.g. 2026-03-01T14:05:09+01:00.
std::string IsoLocalTime();

// The IDs a log shows written, with the time of the latest row that shows
// each, and the one shown last. A pass that started and has no outcome (a
// crash or a power cut between the pager and the log) may have put its ID
// into a pager: it counts as written too, marked unfinished.
class WrittenIds {
 public:
  struct Entry {
    std::string time;
    bool unfinished = false;  // the latest pass of it has no outcome
    bool stepZero = true;     // every pass of it was one of a run with an auto-ID step of 0
  };
  // `stepZero`: the pass was one of a run with an auto-ID step of 0; rows
  // of logs from before such passes were marked count as not.
  void Add(std::uint32_t id, const std::string& time, bool stepZero = false, bool unfinished = false);
  const Entry* Find(std::uint32_t id) const;
  // The time `id` was written, or nothing when the log does not hold it.
  std::optional<std::string> WrittenAt(std::uint32_t id) const;
  std::optional<std::uint32_t> Last() const { return last_; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::unordered_map<std::uint32_t, Entry> entries_;
  std::optional<std::uint32_t> last_;
};

class ProductionLog {
 public:
  // Opens `path` (created when missing) and reads the rows it already holds,
  // a piece at a time (ops/LogText.h). Nothing is written until the first
  // row: the header of an empty log, the line end a whole last row lacks and
  // the cut-off of a last row cut short go in with it, so a run refused at
  // its start leaves the file as it was (and a file it created is removed
  // again when it closes, files/RecordFile.h).
  // `now` gives each new row its time. Throws ProductionLogError.
  // The file is held locked while the log is open (a second program refuses
  // it, saying the log is in use), created with mode 0600, and never reached
  // through a FIFO, a device or another user's link (files/RecordFile.h).
  explicit ProductionLog(std::string path, std::function<std::string()> now = IsoLocalTime);
  ProductionLog(const ProductionLog&) = delete;
  ProductionLog& operator=(const ProductionLog&) = delete;

  const std::string& path() const { return path_; }
  const WrittenIds& written() const { return written_; }
  // Whether the file did not exist before this log was opened.
  bool created() const;

  // A pass: Reserve, then Begin before the pager is touched, then Append
  // with its outcome. Each row goes in whole or not at all, and is on the
  // disk before the call returns. Throws ProductionLogError, and the file is
  // then as it was before.

  // Makes sure both rows of the next pass will go in, whatever its outcome
  // (with a time of up to kMaxTimeLength characters): the room is taken on
  // the disk beforehand, and a file-size limit is checked. Throws ("cannot
  // write the production log ...: REASON") when they will not.
  void Reserve();
  // The row that says a pass writing `id1` is under way (log_word::kStarted,
  // or kStartedStepZero for a run with an auto-ID step of 0). Until its
  // outcome is in, the ID counts as written (unfinished) should the log be
  // read again.
  void Begin(std::uint32_t id1, bool stepZero);
  // The pass's outcome row, a word of ops/LogWords.h; a written pager's ID
  // joins written(). Without a Begin before it, a row of its own.
  void Append(std::uint32_t id1, const std::string& layout, std::string_view outcome);

 private:
  // A pass under way, from its Begin row to its outcome.
  struct Pass {
    std::uint32_t id1 = 0;
    std::string time;
    bool stepZero = false;
  };
  void Take(LogRow&& row);
  void CloseUnfinished();
  void WriteRow(const LogRow& row);
  void SyncFolder();
  // Appends `text` whole; otherwise cuts it off again and returns errno.
  int AppendWhole(const std::string& text);

  std::string path_;
  std::function<std::string()> now_;
  RecordFile file_;
  WrittenIds written_;
  std::optional<Pass> underWay_;
  bool headerDue_ = false;      // the file is empty: the first row brings the header
  bool lineEndDue_ = false;     // the last row lacks its line end: the first row brings it
  std::optional<off_t> cutTo_;  // a last row cut short ends the file from here
  bool folderSynced_ = false;
};

// The rules that keep IDs from repeating and from leaving the 21-bit range.
// They hold while ID1 is enabled: a disabled ID1 is not a receive address, and
// the run then writes the same one into every pager.

// Why a pass may not write `id1`: the log shows it written, or a pass that
// wrote it has no outcome. Names the ID and the time. A pass of a run with
// an auto-ID step of 0 (`stepZero`) may write again an ID that only such runs
// wrote: that run writes one ID into every pager on purpose.
std::optional<std::string> DuplicateId(const WrittenIds& written, std::uint32_t id1, bool id1Enabled,
                                       bool stepZero = false);

// The ID a resumed run starts at: the one after the last ID the log shows
// written (or whose pass has no outcome); with a step of 0, that ID itself
// when only runs with step 0 wrote it. Throws ProductionLogError when the log
// shows none written, or there is no such ID.
std::uint32_t ResumeId(const WrittenIds& written, std::int32_t step, const std::string& logName);
// The same for an open log; one this run created says that it does not exist.
std::uint32_t ResumeId(const ProductionLog& log, std::int32_t step);
// Why the last ID is the one to go on after, for the operator: "the last the
// log shows written", or that its pass has no outcome.
std::string ResumeNote(const WrittenIds& written);

// The ID after `id` with `step`, or nothing when it would leave 0..2097151
// (the 21-bit wrap would hand out IDs already written).
std::optional<std::uint32_t> NextId(std::uint32_t id, std::int32_t step);

// Why the run stopped at the end of the ID range, naming the last ID written.
std::string RangeEndMessage(std::uint32_t lastWritten, std::int32_t step);

}  // namespace zelpaq
