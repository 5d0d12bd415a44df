// SPDX-License-Identifier: GPL-3.0-or-later
#include "ops/ProductionLog.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <variant>

#include "image/FormFields.h"
#include "image/PagerImage.h"
#include "ops/StatusMessages.h"

namespace zelpaq {

namespace {

// The fields of one CSV line (RFC 4180 quoting, no line breaks inside), or
// nothing when its quotes are unbalanced.
std::optional<std::vector<std::string>> SplitCsv(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return fields;
}

std::optional<std::uint32_t> ParseId(const std::string& text) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value > kMaxId) return std::nullopt;
  return value;
}

std::string SystemError(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

ProductionLogError WriteError(const std::string& path, int error) {
  return ProductionLogError(SystemError("cannot write the production log", path, error));
}

}  // namespace

std::string FormatLogRow(const LogRow& row) {
  return CsvField(row.time) + "," + IdText(row.id1) + "," + CsvField(row.layout) + "," + CsvField(row.outcome);
}

namespace {

// One line as a row, or why it is none.
std::variant<LogRow, std::string> ParseRow(std::string_view line) {
  const auto fields = SplitCsv(line);
  if (!fields || fields->size() != 4) return std::string("not a row of four fields");
  const auto id = ParseId((*fields)[1]);
  if (!id) return "ID1 \"" + (*fields)[1] + "\" is not a number from 0 to 2097151";
  return LogRow{(*fields)[0], *id, (*fields)[2], (*fields)[3]};
}

// A last line without its line end is a row only when nothing of it can be
// missing: four fields, a time, an ID in the range, a layout and an outcome
// this program writes. A crash that cut it short leaves no such line.
std::optional<LogRow> WholeLastRow(std::string_view line) {
  auto parsed = ParseRow(line);
  auto* row = std::get_if<LogRow>(&parsed);
  if (row == nullptr || row->time.empty()) return std::nullopt;
  if (row->layout != "current" && row->layout != "legacy" && !row->layout.empty()) return std::nullopt;
  bool known = row->outcome == kStoppedPassOutcome;
  for (const char* text : StatusMessages) known = known || row->outcome == text;
  if (!known) return std::nullopt;
  return std::move(*row);
}

}  // namespace

ParsedLog ParseLogText(std::string_view text, const std::string& name) {
  ParsedLog parsed;
  std::size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    const std::size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    std::string_view line = text.substr(start, (last ? text.size() : end) - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto bad = [&](const std::string& why) {
      return ProductionLogError("production log " + name + ", line " + std::to_string(number) + ": " + why);
    };
    const std::string notALog = "not a production log (its first line is not \"" + std::string(kLogHeader) + "\")";
    if (last) {
      if (number == 1) {
        // Only the start of a header can be a log cut short; anything else
        // is some other file, and nothing of it is ever cut off.
        if (!kLogHeader.starts_with(line)) throw bad(notALog);
        return parsed;
      }
      if (auto row = WholeLastRow(line)) {
        parsed.rows.push_back(std::move(*row));
        parsed.kept = text.size();
        parsed.lineEndDue = true;
      }
      return parsed;  // otherwise cut short: never a whole row
    }
    start = end + 1;
    parsed.kept = start;
    if (number == 1) {
      if (line != kLogHeader) throw bad(notALog);
      continue;
    }
    if (line.empty()) continue;
    auto row = ParseRow(line);
    if (const auto* why = std::get_if<std::string>(&row)) throw bad(*why);
    parsed.rows.push_back(std::move(std::get<LogRow>(row)));
  }
  return parsed;
}

bool IsWrittenOutcome(std::string_view outcome) { return outcome == StatusMessages[status::kWriteDone]; }

const char* AnswerLayoutName(int answer) {
  if (answer <= 0) return "";
  return LayoutFromAnswer(static_cast<std::uint8_t>(answer)) == Layout::Legacy ? "legacy" : "current";
}

std::string IsoLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
  const long offset = local.tm_gmtoff / 60;
  const long magnitude = offset < 0 ? -offset : offset;
  char zone[48];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return std::string(stamp) + zone;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void WrittenIds::Add(std::uint32_t id, const std::string& time) {
  times_[id] = time;
  last_ = id;
}

std::optional<std::string> WrittenIds::WrittenAt(std::uint32_t id) const {
  const auto it = times_.find(id);
  if (it == times_.end()) return std::nullopt;
  return it->second;
}

namespace {

RecordFile OpenLogFile(const std::string& path) {
  try {
    return RecordFile(path, RecordFile::Start::AtEnd);
  } catch (const FileError& e) {
    throw ProductionLogError(std::string("cannot open the production log ") + e.what());
  } catch (const FileInUseError& e) {
    throw ProductionLogError(e.what());  // one error for both programs to say
  }
}

}  // namespace

ProductionLog::ProductionLog(std::string path, std::function<std::string()> now)
    : path_(std::move(path)), now_(std::move(now)), file_(OpenLogFile(path_)) {
  const int fd = file_.fd();
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ProductionLogError(SystemError("cannot read the production log", path_, errno));
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  const ParsedLog parsed = ParseLogText(text, path_);
  for (const LogRow& row : parsed.rows) {
    if (IsWrittenOutcome(row.outcome)) written_.Add(row.id1, row.time);
  }
  // A row (or header) cut short by a crash or a power cut records no pass
  // whole: it is cut off with the next row, so that the file is whole rows
  // again. A whole last row without its line end gets it with the next row.
  if (parsed.kept < text.size()) cutTo_ = static_cast<off_t>(parsed.kept);
  headerDue_ = parsed.kept == 0;
  lineEndDue_ = parsed.lineEndDue;
}

bool ProductionLog::created() const { return file_.created(); }

void ProductionLog::Append(std::uint32_t id1, const std::string& layout, const std::string& outcome) {
  const LogRow row{now_(), id1, layout, outcome};
  WriteText(FormatLogRow(row) + "\n");
  if (IsWrittenOutcome(outcome)) written_.Add(id1, row.time);
}

namespace {

// The longest row a pass with `id1` can leave, its line end included.
std::size_t MaxRowLength(std::uint32_t id1) {
  std::string outcome(kStoppedPassOutcome);
  for (const char* text : StatusMessages) {
    if (CsvField(text).size() > CsvField(outcome).size()) outcome = text;
  }
  return FormatLogRow({std::string(kMaxTimeLength, '0'), id1, "current", outcome}).size() + 1;
}

}  // namespace

// A row that cannot be written after its pass leaves a pager with an ID the
// log does not show, and a resumed run would write it again. Retrying the row
// does not help on a full disk, so the room is taken before the pass: with
// fallocate(KEEP_SIZE), which holds the blocks without changing what the file
// holds (other programs read it meanwhile), or where the file system cannot,
// by writing that much and cutting it off again. The file-size limit is not
// checked by fallocate, so it is compared here.
void ProductionLog::Reserve(std::uint32_t id1) {
  const int fd = file_.fd();
  const std::size_t need = (headerDue_ ? kLogHeader.size() + 1 : 0) + (lineEndDue_ ? 1 : 0) + MaxRowLength(id1);
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw WriteError(path_, errno);
  const off_t start = cutTo_ ? *cutTo_ : info.st_size;
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(start) + need > limit.rlim_cur) {
    throw WriteError(path_, EFBIG);
  }
  int error = 0;
  while ((error = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, start, static_cast<off_t>(need)) != 0 ? errno : 0) == EINTR) {
  }
  if (error == EOPNOTSUPP || error == ENOSYS) {
    error = AppendWhole(std::string(need, ' '));
    if (error == 0 && ::ftruncate(fd, info.st_size) != 0) error = errno;
  }
  if (error != 0) throw WriteError(path_, error);
}

// One append for the whole text (the header of an empty log first), on the
// disk before the run goes on.
void ProductionLog::WriteText(const std::string& text) {
  if (cutTo_) {
    if (::ftruncate(file_.fd(), *cutTo_) != 0) {
      throw WriteError(path_, errno);
    }
    cutTo_.reset();
  }
  const std::string before = headerDue_ ? std::string(kLogHeader) + "\n" : lineEndDue_ ? "\n" : "";
  const int error = AppendWhole(before + text);
  if (error != 0) throw WriteError(path_, error);
  headerDue_ = false;
  lineEndDue_ = false;
}

// The lock keeps other programs of ours out, so the file's end is where the
// text starts; a text that does not go in whole (disk full, a file-size
// limit) is cut off again, so that no row is ever left for the next one to
// stick to.
int ProductionLog::AppendWhole(const std::string& text) {
  const int fd = file_.fd();
  struct stat before {};
  int error = ::fstat(fd, &before) == 0 ? 0 : errno;
  std::size_t done = 0;
  while (error == 0 && done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = wrote < 0 ? errno : EIO;
    } else {
      done += static_cast<std::size_t>(wrote);
    }
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error != 0 && done > 0) (void)::ftruncate(fd, before.st_size);
  return error;
}

std::optional<std::string> DuplicateId(const WrittenIds& written, std::uint32_t id1, bool id1Enabled) {
  if (!id1Enabled) return std::nullopt;
  const auto at = written.WrittenAt(id1);
  if (!at) return std::nullopt;
  return "ID1 " + IdText(id1) + " was already written at " + *at + " (the production log shows it)";
}

std::uint32_t ResumeId(const ProductionLog& log, std::int32_t step) {
  if (log.created() && !log.written().Last()) {
    throw ProductionLogError("production log " + log.path() + " does not exist: nothing to resume");
  }
  return ResumeId(log.written(), step, log.path());
}

std::uint32_t ResumeId(const WrittenIds& written, std::int32_t step, const std::string& logName) {
  const auto last = written.Last();
  if (!last) throw ProductionLogError("production log " + logName + " shows no pager written: nothing to resume");
  if (step == 0) throw ProductionLogError("an auto-ID step of 0 has no ID after the last one written");
  const auto next = NextId(*last, step);
  if (!next) throw ProductionLogError(RangeEndMessage(*last, step));
  return *next;
}

std::optional<std::uint32_t> NextId(std::uint32_t id, std::int32_t step) {
  const std::int64_t next = static_cast<std::int64_t>(id) + step;
  if (next < 0 || next > static_cast<std::int64_t>(kMaxId)) return std::nullopt;
  return static_cast<std::uint32_t>(next);
}

std::string RangeEndMessage(std::uint32_t lastWritten, std::int32_t step) {
  const std::int64_t next = static_cast<std::int64_t>(lastWritten) + step;
  return "ID1 " + IdText(lastWritten) + " was the last ID written: the next one (" + std::to_string(next) +
         ") would be outside 0 to 2097151, and wrapping would repeat IDs already written";
}

}  // namespace zelpaq
