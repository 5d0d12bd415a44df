// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "files/PathWalk.h"
#include "files/SameFile.h"

namespace zelpaq {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

int UniqueFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int UniqueFd::close() {
  if (fd_ < 0) return 0;
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

FileError::FileError(std::string path, int error)
    : std::runtime_error(path + ": " + std::strerror(error)),
      path_(std::move(path)),
      reason_(std::strerror(error)),
      error_(error) {}

FileError::FileError(std::string path, std::string reason)
    : std::runtime_error(path + ": " + reason), path_(std::move(path)), reason_(std::move(reason)) {}

std::string NotRegularReason(mode_t mode) {
  const char* what = "not a regular file";
  if (S_ISDIR(mode)) return "a folder, not a file";
  if (S_ISFIFO(mode)) what = "a FIFO";
  if (S_ISCHR(mode)) what = "a character device";
  if (S_ISBLK(mode)) what = "a block device";
  if (S_ISSOCK(mode)) what = "a socket";
  return std::string(what) + (S_ISREG(mode) ? "" : ", not a regular file");
}

// Regular files ignore O_NONBLOCK; it is only there so that opening a FIFO or
// a device cannot wait. Cleared once the file is known to be regular.
void RequireRegular(const UniqueFd& fd, const std::string& path) {
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw FileError(path, errno);
  if (!S_ISREG(info.st_mode)) throw FileError(path, NotRegularReason(info.st_mode));
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) (void)::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
}

UniqueFd OpenRegularForReading(const std::string& path) {
  // What the name leads to, through every link (/dev/stdin on a pipe leads to
  // the pipe, which no walk of names reaches), for the reason of a refusal.
  struct stat named {};
  if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
    throw FileError(path, NotRegularReason(named.st_mode));
  PlacedName at = WalkToLastName(path);
  for (int attempt = 0; attempt <= kMaxLinks; ++attempt) {
    UniqueFd fd(::openat(at.folder.get(), at.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    if (fd) {
      RequireRegular(fd, path);
      return fd;
    }
    // A link at the last name: judged, then followed (FollowLastLink counts
    // the links, so a loop ends).
    if (errno != ELOOP) throw FileError(path, errno);
    (void)FollowLastLink(at);
  }
  throw FileError(path, ELOOP);
}

UniqueFd OpenRegularForWriting(const std::string& path, const OutputOptions& options) {
  return OpenOutput(path, options).fd;
}

void OpenStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free number, which is this one. Opened the
    // wrong way round, so that the number stays taken but anything written
    // to a closed output fails (EBADF) as it would have, and is reported.
    const int null = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

std::size_t WriteAllAt(int fd, const std::uint8_t* data, std::size_t length, off_t offset) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t written = ::pwrite(fd, data + done, length - done, offset + static_cast<off_t>(done));
    if (written < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (written == 0) {
      errno = EIO;
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  return done;
}

}  // namespace zelpaq
