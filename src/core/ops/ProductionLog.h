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

namespace zelpaq {

// The log cannot be read, parsed, opened or written; the message names the
// file (and the line) and the reason.
class ProductionLogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kLogHeader = "time,id1,layout,outcome";
// The outcome of a pass that a stop cut short (a signal, the window closing):
// no pager fault, so none of the pager's texts.
inline constexpr std::string_view kStoppedPassOutcome = "Stopped";

struct LogRow {
  std::string time;
  std::uint32_t id1 = 0;
  std::string layout;   // "current", "legacy", or "" when the pager gave no usable answer
  std::string outcome;  // the pass's status text
};

// One row as the file holds it, without the line end.
std::string FormatLogRow(const LogRow& row);

struct ParsedLog {
  std::vector<LogRow> rows;
  std::size_t kept = 0;     // the length of the whole lines; what follows was cut short
  bool lineEndDue = false;  // the last row is whole but has no line end
};

// The rows of a log's text. An empty text is an empty log; otherwise the first
// line must be the header, and a text without any line end must be the start
// of one (a log cut short), or it is no log. A last line without its line end
// counts as a row when it is one whole (four fields, an ID in the range, a
// layout and an outcome this program writes); otherwise it was cut short (a
// crash, a power cut) and is left out. Any other line that is not a row is an
// error naming `name` and the line, since a log that cannot be read cannot
// keep IDs from repeating.
ParsedLog ParseLogText(std::string_view text, const std::string& name);

// Whether a row's outcome is a pager written, verified and confirmed.
bool IsWrittenOutcome(std::string_view outcome);

// The layout a pager's answer to the password names; "" when it gave none
// (-1) or refused the password (0).
const char* AnswerLayoutName(int answer);

// Local time as ISO 8601 with its offset, e.g. 2026-03-01T14:05:09+01:00.
std::string IsoLocalTime();

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);

// The IDs a log shows written, with the time each was written (the latest
// row when one shows up twice), and the one written last.
class WrittenIds {
 public:
  void Add(std::uint32_t id, const std::string& time);
  // The time `id` was written, or nothing when the log does not hold it.
  std::optional<std::string> WrittenAt(std::uint32_t id) const;
  std::optional<std::uint32_t> Last() const { return last_; }
  std::size_t size() const { return times_.size(); }

 private:
  std::unordered_map<std::uint32_t, std::string> times_;
  std::optional<std::uint32_t> last_;
};

class ProductionLog {
 public:
  // Opens `path` (created when missing) and reads the rows it already holds.
  // Nothing is written until the first row: the header of an empty log, the
  // line end a whole last row lacks and the cut-off of a last row cut short go
  // in with it, so a run refused at its start leaves the file as it was (and
  // a file it created is removed again when it closes, files/RecordFile.h).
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

  // Appends one row and puts it on the disk; a written pager's ID joins
  // written(). The row goes in whole or not at all. Throws
  // ProductionLogError, and the file is then as it was before.
  void Append(std::uint32_t id1, const std::string& layout, const std::string& outcome);

  // Makes sure the row of a pass that writes `id1` will go in, whatever its
  // outcome (with a time of up to kMaxTimeLength characters): the room is
  // taken on the disk beforehand, and a file-size limit is checked. Throws
  // ProductionLogError ("cannot write the production log ...: REASON") when
  // it will not, with the file as it was.
  void Reserve(std::uint32_t id1);

 private:
  void WriteText(const std::string& text);
  // Appends `text` whole; otherwise cuts it off again and returns errno.
  int AppendWhole(const std::string& text);

  std::string path_;
  std::function<std::string()> now_;
  RecordFile file_;
  WrittenIds written_;
  bool headerDue_ = false;         // the file is empty: the first row brings the header
  bool lineEndDue_ = false;        // the last row lacks its line end: the first row brings it
  std::optional<off_t> cutTo_;     // a last row cut short ends the file from here
};

// The longest time a row's reserved room allows for; IsoLocalTime gives 25.
inline constexpr std::size_t kMaxTimeLength = 32;

// The rules that keep IDs from repeating and from leaving the 21-bit range.
// They hold while ID1 is enabled: a disabled ID1 is not a receive address, and
// the run then writes the same one into every pager.

// Why a run may not write `id1`: the log shows it written. Names the ID and
// the time it was written.
std::optional<std::string> DuplicateId(const WrittenIds& written, std::uint32_t id1, bool id1Enabled);

// The ID a resumed run starts at: the one after the last ID the log shows
// written. Throws ProductionLogError when the log shows none written or that
// ID is past the range.
std::uint32_t ResumeId(const WrittenIds& written, std::int32_t step, const std::string& logName);
// The same for an open log; one this run created says that it does not exist.
std::uint32_t ResumeId(const ProductionLog& log, std::int32_t step);

// The ID after `id` with `step`, or nothing when it would leave 0..2097151
// (the 21-bit wrap would hand out IDs already written).
std::optional<std::uint32_t> NextId(std::uint32_t id, std::int32_t step);

// Why the run stopped at the end of the ID range, naming the last ID written.
std::string RangeEndMessage(std::uint32_t lastWritten, std::int32_t step);

}  // namespace zelpaq
