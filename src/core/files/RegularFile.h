// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the files the programs read and write (images, pager memory, line
// traces, production logs) so that nothing can make them hang or write where
// they should not: only regular files are taken, a FIFO or device is refused
// without waiting on it, and the standard streams keep their numbers.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace zelpaq {

// A file descriptor, closed when it goes out of scope.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release();
  void reset();
  // Closes now; returns the error close() found (0 for none), which on some
  // file systems is the first word of a failed write.
  int close();

 private:
  int fd_ = -1;
};

// A file that cannot be used as asked: its path as given and the reason.
class FileError : public std::runtime_error {
 public:
  FileError(std::string path, int error);           // the system's text for errno `error`
  FileError(std::string path, std::string reason);  // a reason of our own
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }
  int error() const { return error_; }  // errno, or 0 for a reason of our own

 private:
  std::string path_;
  std::string reason_;
  int error_ = 0;
};

// Writes all of `length` bytes at `offset`, again after an interrupted or
// short write; returns how many were written (fewer than `length` when errno
// says why).
std::size_t WriteAllAt(int fd, const std::uint8_t* data, std::size_t length, off_t offset);

// Why a file of this type is not taken where a regular file is needed,
// e.g. "a FIFO, not a regular file".
std::string NotRegularReason(mode_t mode);

// Throws FileError (NotRegularReason) unless `fd` is a regular file, which
// it then makes blocking again (files are opened with O_NONBLOCK so that a
// FIFO or device found instead cannot make the open wait).
void RequireRegular(const UniqueFd& fd, const std::string& path);

// Opens an existing regular file for reading. Never blocks: a FIFO without a
// writer, a terminal or a device is refused, not waited on. The path is
// walked as a written file's is (files/PathWalk.h), so no link another user
// laid in a shared folder is followed. Throws FileError.
UniqueFd OpenRegularForReading(const std::string& path);

struct OutputOptions {
  bool append = false;    // every write goes to the end of the file
  bool truncate = false;  // empty an existing file (after it is known to be regular)
  mode_t mode = 0600;     // for a new file; the umask may narrow it further
  bool read = false;      // open for reading too (O_RDWR)
  bool write = true;      // false: for reading only, a file replaced whole to write it
  bool create = true;     // make the file when it is missing (else ENOENT)
};

// Opens a regular file for writing, creating it when missing: for traces and
// logs, which are written as the work goes on (an image is saved whole with
// ImageFileSave instead). The path is walked one folder at a time and the
// file opened in the folder reached (OpenOutput, files/PathWalk.h), so the
// rules of files/ForeignFiles.h hold for what is opened. A FIFO, device or
// folder is refused without being opened, and never emptied; nothing blocks.
// Throws FileError.
UniqueFd OpenRegularForWriting(const std::string& path, const OutputOptions& options);

// Opens /dev/null onto each of the descriptors 0, 1 and 2 that is closed, so
// that no file opened later takes a standard stream's number (and receives
// what the program prints). Output to a stream that was closed still fails:
// its /dev/null is open for reading only (and standard input's for writing
// only). First thing in main.
void OpenStandardStreams();

// A write beyond the file-size limit (ulimit -f) then fails with EFBIG and is
// reported like a full disk, instead of killing the program with SIGXFSZ.
void IgnoreFileSizeSignal();

}  // namespace zelpaq
