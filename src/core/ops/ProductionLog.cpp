// SPDX-License-Identifier: GPL-3.0-or-later
#include "ops/ProductionLog.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "image/FormFields.h"
#include "image/PagerImage.h"

namespace zelpaq {

namespace {

std::string SystemError(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

ProductionLogError WriteError(const std::string& path, int error) {
  return ProductionLogError(SystemError("cannot write the production log", path, error));
}

}  // namespace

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

void WrittenIds::Add(std::uint32_t id, const std::string& time, bool stepZero, bool unfinished) {
  auto [it, added] = entries_.try_emplace(id, Entry{time, unfinished, stepZero});
  if (!added) it->second = Entry{time, unfinished, it->second.stepZero && stepZero};
  last_ = id;
}

const WrittenIds::Entry* WrittenIds::Find(std::uint32_t id) const {
  const auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

std::optional<std::string> WrittenIds::WrittenAt(std::uint32_t id) const {
  const Entry* entry = Find(id);
  if (entry == nullptr) return std::nullopt;
  return entry->time;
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
  LogTextReader reader(path_, [this](LogRow&& row) { Take(std::move(row)); });
  // A piece at a time: the reader holds one line at most, so a file of any
  // size or content costs no more memory than its rows' IDs.
  std::vector<char> buffer(65536);
  std::size_t size = 0;
  for (;;) {
    const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(size));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ProductionLogError(SystemError("cannot read the production log", path_, errno));
    if (got == 0) break;
    reader.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    size += static_cast<std::size_t>(got);
  }
  const LogTextEnd end = reader.Finish();
  CloseUnfinished();
  // A row (or header) cut short by a crash or a power cut records no pass
  // whole: it is cut off with the next row, so that the file is whole rows
  // again. A whole last row without its line end gets it with the next row.
  if (end.kept < size) cutTo_ = static_cast<off_t>(end.kept);
  headerDue_ = end.kept == 0;
  lineEndDue_ = end.lineEndDue;
}

bool ProductionLog::created() const { return file_.created(); }

// The rows of one pass follow each other, since the log is locked while a
// run uses it: a Begin row, then its outcome. A Begin row that the next row
// does not close was the last word of a run that ended between the pager and
// the log.
void ProductionLog::Take(LogRow&& row) {
  if (IsStartedWord(row.outcome)) {
    CloseUnfinished();
    underWay_ = Pass{row.id1, std::move(row.time), row.outcome == log_word::kStartedStepZero};
    return;
  }
  bool stepZero = false;
  if (underWay_ && underWay_->id1 == row.id1) {
    stepZero = underWay_->stepZero;
    underWay_.reset();
  } else {
    CloseUnfinished();
  }
  if (IsWrittenOutcome(row.outcome)) written_.Add(row.id1, row.time, stepZero);
}

void ProductionLog::CloseUnfinished() {
  if (!underWay_) return;
  written_.Add(underWay_->id1, underWay_->time, underWay_->stepZero, true);
  underWay_.reset();
}

void ProductionLog::Begin(std::uint32_t id1, bool stepZero) {
  CloseUnfinished();
  const LogRow row{now_(), id1, "", std::string(stepZero ? log_word::kStartedStepZero : log_word::kStarted)};
  WriteRow(row);
  underWay_ = Pass{id1, row.time, stepZero};
}

void ProductionLog::Append(std::uint32_t id1, const std::string& layout, std::string_view outcome) {
  LogRow row{now_(), id1, layout, std::string(outcome)};
  WriteRow(row);
  Take(std::move(row));
}

// A pass whose rows cannot be written leaves a pager with an ID the log does
// not show (or shows under way only), and a resumed run would have to guess.
// Retrying a row does not help on a full disk, so the room for both rows is
// taken before the pass: with
// fallocate(KEEP_SIZE), which holds the blocks without changing what the file
// holds (other programs read it meanwhile), or where the file system cannot,
// by writing that much and cutting it off again. The file-size limit is not
// checked by fallocate, so it is compared here.
void ProductionLog::Reserve() {
  const int fd = file_.fd();
  // Every ID is written with seven digits: the rows' length does not depend on it.
  const std::size_t need = (headerDue_ ? kLogHeader.size() + 1 : 0) + (lineEndDue_ ? 1 : 0) + 2 * MaxRowLength();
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

// One append for the whole row (the header of an empty log first), on the
// disk before the run goes on.
void ProductionLog::WriteRow(const LogRow& row) {
  const std::string text = FormatLogRow(row) + "\n";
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
  // A file made by this log is only on the disk once its folder's entry is.
  if (file_.created() && !folderSynced_) {
    SyncFolder();
    folderSynced_ = true;
  }
}

void ProductionLog::SyncFolder() {
  const std::string folder = std::filesystem::path(path_).parent_path().string();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the row is on the disk; only a power cut could still lose the new file's name
  (void)::fsync(fd);
  ::close(fd);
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

std::optional<std::string> DuplicateId(const WrittenIds& written, std::uint32_t id1, bool id1Enabled, bool stepZero) {
  if (!id1Enabled) return std::nullopt;
  const WrittenIds::Entry* entry = written.Find(id1);
  if (entry == nullptr || (stepZero && entry->stepZero)) return std::nullopt;
  const std::string id = "ID1 " + IdText(id1);
  if (entry->unfinished) {
    return id + " may be in a pager: a pass that writes it started at " + entry->time +
           " and the production log has no outcome for it (a crash or a power cut), so it counts as written";
  }
  std::string text = id + " was already written at " + entry->time + " (the production log shows it)";
  if (stepZero) text += ", and not by a run with an auto-ID step of 0";
  return text;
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
  if (step == 0) {
    // The same ID again, which only a run of the same kind may write.
    if (written.Find(*last)->stepZero) return *last;
    throw ProductionLogError(
        "with an auto-ID step of 0 the run would write ID1 " + IdText(*last) +
        " again, the last ID the log shows written, which was not written by a run with an auto-ID step of 0");
  }
  const auto next = NextId(*last, step);
  if (!next) throw ProductionLogError(RangeEndMessage(*last, step));
  return *next;
}

std::string ResumeNote(const WrittenIds& written) {
  const auto last = written.Last();
  if (!last) return "";
  if (written.Find(*last)->unfinished) {
    return "the last the log shows: its pass has no outcome, so it may be in a pager";
  }
  return "the last the log shows written";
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
