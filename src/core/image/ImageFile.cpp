// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/ImageFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "files/FileLock.h"
#include "files/RecordFile.h"
#include "files/SameFile.h"

namespace zelpaq {

namespace {

std::string WindowText(ImageFileError::Action action, const std::string& path, const std::string& reason) {
  return std::string(action == ImageFileError::Action::Save ? " " : "") + "Open File " + path + " Error! (" +
         reason + ")";
}

// Writes all of `length` bytes at `offset`; returns how many were written
// (fewer than `length` when errno says why).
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

// A short name that cannot be guessed: others who may write in the folder
// must not be able to take it first and so block the save, and its length
// does not depend on the target's (a legal 250-character name still saves).
std::string TemporaryName() {
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, 10> random{};
  std::size_t got = 0;
  while (got < random.size()) {
    const ssize_t n = ::getrandom(random.data() + got, random.size() - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  std::string name = ".zelpaq-";
  for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
  return name;
}

// Takes the image's 128 bytes from the file system for `fd`, so that a full
// disk stops the work that makes the image rather than its save. Returns 0
// or the error. `inPlace`: the file is the target itself, whose content must
// stay as it is until the commit.
int ReserveImageSpace(int fd, bool inPlace) {
  if (::fallocate(fd, inPlace ? FALLOC_FL_KEEP_SIZE : 0, 0, static_cast<off_t>(kImageSize)) == 0) return 0;
  const int error = errno;
  if (error != EOPNOTSUPP && error != ENOSYS) return error;
  // A file system without fallocate: a temporary file takes the bytes
  // themselves, which the commit overwrites; a target written in place
  // cannot be touched before it.
  if (inPlace) return 0;
  const std::array<std::uint8_t, kImageSize> zeros{};
  return WriteAllAt(fd, zeros.data(), zeros.size(), 0) == zeros.size() ? 0 : errno;
}

// The folder a file name lies in: "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.parent_path().empty() ? "." : file.parent_path();
}

}  // namespace

ImageFileError::ImageFileError(Action action, std::string path, std::string reason)
    : std::runtime_error(WindowText(action, path, reason)),
      action_(action),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

ImageFileError::ImageFileError(Action action, std::string path, std::string reason, const std::string& text)
    : std::runtime_error(text), action_(action), path_(std::move(path)), reason_(std::move(reason)) {}

std::uintmax_t LoadImageFile(const std::string& path, PagerImage& image) {
  using Action = ImageFileError::Action;
  UniqueFd fd;
  try {
    fd = OpenRegularForReading(path);
  } catch (const FileError& e) {
    throw ImageFileError(Action::Open, path, e.reason());
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw ImageFileError(Action::Open, path, std::strerror(errno));

  // One byte past the record tells a longer file from a whole one, whatever
  // its size says.
  std::array<std::uint8_t, kImageSize + 1> buffer{};
  std::size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t got = ::read(fd.get(), buffer.data() + total, buffer.size() - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw ImageFileError(Action::Open, path, std::strerror(errno));
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  std::copy_n(buffer.begin(), std::min(total, kImageSize), image.begin());
  return std::max<std::uintmax_t>(static_cast<std::uintmax_t>(info.st_size), total);
}

ImageFileSave::ImageFileSave(std::string path) : path_(std::move(path)) {
  // What the name leads to, before the links are followed: /dev/stdout on a
  // pipe leads to no file at all, and is refused as the pipe it is.
  struct stat named {};
  if (::stat(path_.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
    throw ImageFileError(ImageFileError::Action::Save, path_, NotRegularReason(named.st_mode));
  }
  try {
    // Saving over a link replaces the file it points at, not the link.
    target_ = FollowLinks(path_);
  } catch (const FileError& e) {
    fail(e.error());
  }
  struct stat info {};
  const bool exists = ::lstat(target_.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) fail(errno);
  if (exists && !S_ISREG(info.st_mode)) {
    // A device or FIFO must never be swapped for a file.
    throw ImageFileError(ImageFileError::Action::Save, path_, NotRegularReason(info.st_mode));
  }

  if (exists) {
    // Saved over, it would keep its owner, who put it there to read it.
    if (const std::string problem = ForeignFileProblem(target_.string(), info); !problem.empty()) {
      throw ImageFileError(ImageFileError::Action::Save, path_, problem);
    }
  }

  // Opening the target for writing (without emptying it) asks the system
  // what the shell's `>` would: a read-only file is refused with its reason.
  UniqueFd target;
  if (exists) {
    target = UniqueFd(::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!target || ::fstat(target.get(), &info) != 0) fail(errno);
    if (!S_ISREG(info.st_mode)) throw ImageFileError(ImageFileError::Action::Save, path_, NotRegularReason(info.st_mode));
  }

  // A new file would split the target's hard links, or belong to someone
  // other than its owner: such a target is written in place. The content is
  // 128 bytes written with one call, so it is replaced whole unless the
  // disk fails part-way (the error then says the file may be damaged).
  const bool root = ::geteuid() == 0;
  inPlace_ = exists && (info.st_nlink > 1 || (!root && info.st_uid != ::geteuid()));

  if (!inPlace_) {
    const std::filesystem::path folder = FolderOf(target_);
    // The target's own mode from the start (the umask can only narrow it):
    // a private image is never readable by others, not even for a moment.
    const mode_t mode = exists ? (info.st_mode & 0777) : 0666;
    int error = EEXIST;
    for (int attempt = 0; attempt < 32 && error == EEXIST; ++attempt) {
      temp_ = folder / TemporaryName();
      fd_ = UniqueFd(::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
      error = fd_ ? 0 : errno;
    }
    if (error != 0) {
      temp_.clear();
      // A file the user may write in a folder the user may not: in place.
      if (!exists || (error != EACCES && error != EPERM && error != EROFS)) fail(error);
      inPlace_ = true;
    } else if (exists) {
      struct stat made {};
      bool kept = ::fstat(fd_.get(), &made) == 0;
      if (kept && (made.st_uid != info.st_uid || made.st_gid != info.st_gid)) {
        kept = ::fchown(fd_.get(), info.st_uid, info.st_gid) == 0;
      }
      // After the owner, since a change of owner clears set-ID bits.
      if (kept && (made.st_mode & 07777) != (info.st_mode & 07777)) kept = ::fchmod(fd_.get(), info.st_mode & 07777) == 0;
      if (!kept) {
        // Not the user's to give: a group the user is not in.
        discard();
        inPlace_ = true;
      }
    }
    replaces_ = exists && !inPlace_;
    if (replaces_) replaced_ = info;
  }
  if (inPlace_) fd_ = std::move(target);
  if (const int error = ReserveImageSpace(fd_.get(), inPlace_); error != 0) fail(error);
}

ImageFileSave::~ImageFileSave() {
  if (!done_) discard();
}

void ImageFileSave::discard() {
  fd_.reset();
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

void ImageFileSave::fail(int error, const std::string& note) {
  discard();
  done_ = true;
  throw ImageFileError(ImageFileError::Action::Save, path_, std::strerror(error) + note);
}

void ImageFileSave::commit(const PagerImage& image) {
  if (done_) fail(EBADF);
  const std::size_t written = WriteAllAt(fd_.get(), image.data(), image.size(), 0);
  int error = written == image.size() ? 0 : errno;
  if (error == 0 && inPlace_ && ::ftruncate(fd_.get(), static_cast<off_t>(image.size())) != 0) error = errno;
  if (error == 0 && ::fsync(fd_.get()) != 0) error = errno;
  // A lock this program holds on the old file goes over to the new one
  // before the rename shows it to others.
  std::optional<LockHandOver> lock;
  if (error == 0 && replaces_) lock.emplace(replaced_, fd_.get());
  const int closeError = fd_.close();
  if (error == 0) error = closeError;
  if (error == 0 && !inPlace_ && ::rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) fail(error, inPlace_ && written > 0 ? " (written in place: the file may be damaged)" : "");
  if (lock) lock->commit();
  done_ = true;
  if (inPlace_) return;
  temp_.clear();
  // Make the rename itself durable; a failure here loses nothing already saved.
  const std::filesystem::path folder = FolderOf(target_);
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) (void)::fsync(dir.get());
}

void SaveImageFile(const std::string& path, const PagerImage& image) { ImageFileSave(path).commit(image); }

}  // namespace zelpaq
