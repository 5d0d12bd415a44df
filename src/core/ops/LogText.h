// SPDX-License-Identifier: GPL-3.0-or-later
// A production log's text: its header, its rows as CSV, and the reading of a
// log piece by piece as it comes from the file, holding one line at most, so
// that no file, however large or strange, takes memory in proportion to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelpaq {

// The log cannot be read, parsed, opened or written; the message names the
// file (and the line) and the reason.
class ProductionLogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kLogHeader = "time,id1,layout,outcome";

struct LogRow {
  std::string time;
  std::uint32_t id1 = 0;
  std::string layout;   // "current", "legacy", or "" when the pager gave no usable answer
  std::string outcome;  // a word of ops/LogWords.h
};

// One row as the file holds it, without the line end.
std::string FormatLogRow(const LogRow& row);

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);

// The longest time a row's reserved room allows for; IsoLocalTime gives 25.
inline constexpr std::size_t kMaxTimeLength = 32;
// The longest row this program writes, its line end included: the most a
// row cut short can have left at the end of a log.
std::size_t MaxRowLength();
// No line of a log is read past this length: it cannot be a row.
inline constexpr std::size_t kMaxLineLength = 4096;

// Where a log's whole rows end.
struct LogTextEnd {
  std::size_t kept = 0;     // the length of the whole lines; what follows was cut short
  bool lineEndDue = false;  // the last row is whole but has no line end
};

// Reads a log's text in pieces, handing each row on as soon as its line is
// whole. An empty text is an empty log; otherwise the first line must be the
// header, and a text without any line end must be the start of one (a log
// cut short), or it is no log. A last line without its line end counts as a
// row when it is one whole (four fields, an ID in the range, a layout and an
// outcome this program writes); otherwise it was cut short (a crash, a power
// cut) and is left out, but only when it is no longer than a row: more text
// than that was never a row, and the log is refused. Any other line that is
// not a row, or longer than kMaxLineLength, is an error naming `name` and the
// line, since a log that cannot be read cannot keep IDs from repeating.
// Throws ProductionLogError.
class LogTextReader {
 public:
  LogTextReader(std::string name, std::function<void(LogRow&&)> onRow);
  void Feed(std::string_view bytes);
  LogTextEnd Finish();

 private:
  void WholeLine(std::string_view line);
  ProductionLogError Bad(const std::string& why) const;

  std::string name_;
  std::function<void(LogRow&&)> onRow_;
  std::string line_;      // the line being read, without its line end
  std::size_t read_ = 0;  // bytes fed so far
  std::size_t kept_ = 0;  // where the last whole line ends
  int number_ = 1;        // of the line being read
};

struct ParsedLog {
  std::vector<LogRow> rows;
  std::size_t kept = 0;
  bool lineEndDue = false;
};

// The same for a whole text at once.
ParsedLog ParseLogText(std::string_view text, const std::string& name);

}  // namespace zelpaq
