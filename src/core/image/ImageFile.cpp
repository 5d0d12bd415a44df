// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/ImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "files/FileLock.h"
#include "files/ForeignFiles.h"
#include "files/TemporaryFile.h"

namespace zelpaq {

namespace {

std::string WindowText(ImageFileError::Action action, const std::string& path, const std::string& reason) {
  return std::string(action == ImageFileError::Action::Save ? " " : "") + "Open File " + path + " Error! (" + reason +
         ")";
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

}  // namespace

ImageFileError::ImageFileError(Action action, std::string path, std::string reason, int error)
    : std::runtime_error(WindowText(action, path, reason)),
      action_(action),
      path_(std::move(path)),
      reason_(std::move(reason)),
      error_(error) {}

ImageFileError::ImageFileError(Action action, std::string path, std::string reason, const std::string& text)
    : std::runtime_error(text), action_(action), path_(std::move(path)), reason_(std::move(reason)) {}

std::uintmax_t LoadImageFile(const std::string& path, PagerImage& image) {
  UniqueFd fd;
  try {
    fd = OpenRegularForReading(path);
  } catch (const FileError& e) {
    throw ImageFileError(ImageFileError::Action::Open, path, e.reason(), e.error());
  }
  return LoadImageFrom(fd.get(), path, image);
}

std::uintmax_t LoadImageFrom(int fd, const std::string& path, PagerImage& image) {
  using Action = ImageFileError::Action;
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw ImageFileError(Action::Open, path, std::strerror(errno), errno);

  // One byte past the record tells a longer file from a whole one, whatever
  // its size says.
  std::array<std::uint8_t, kImageSize + 1> buffer{};
  std::size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t got = ::read(fd, buffer.data() + total, buffer.size() - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw ImageFileError(Action::Open, path, std::strerror(errno), errno);
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  std::copy_n(buffer.begin(), std::min(total, kImageSize), image.begin());
  return std::max<std::uintmax_t>(static_cast<std::uintmax_t>(info.st_size), total);
}

ImageFileSave::ImageFileSave(std::string path, Target kind) : path_(std::move(path)), target_(kind) {
  try {
    place_ = WalkToLastName(path_);
    while (FollowLastLink(place_)) {
    }
  } catch (const FileError& e) {
    throw ImageFileError(ImageFileError::Action::Save, path_, e.reason(), e.error());
  }
  // What the name leads to, through every link: /dev/stdout on a pipe leads
  // to no file at all, and is refused as the pipe it is.
  struct stat named {};
  if (::stat(path_.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) refuse(NotRegularReason(named.st_mode));

  struct stat info {};
  UniqueFd target = openTarget(info);
  const bool exists = static_cast<bool>(target);
  if (exists) {
    // Saved over, it would keep its owner, who put it there to read it.
    try {
      if (const std::string problem = ExistingFileProblem(FolderStatus(place_), info); !problem.empty())
        refuse(problem);
      lock_ = FileLock::TakeOpen(target.get(), path_, LockMode::Exclusive);
    } catch (const FileError& e) {
      fail(e.error() != 0 ? e.error() : EIO);
    }
  }

  // A new file would split the target's hard links, or belong to someone
  // other than its owner: such a target is written in place. The content is
  // 128 bytes written with one call, so it is replaced whole unless the
  // disk fails part-way (the error then says the file may be damaged).
  const bool root = ::geteuid() == 0;
  inPlace_ = exists && (info.st_nlink > 1 || (!root && info.st_uid != ::geteuid()));
  if (!inPlace_) {
    RemoveLeftovers(place_);
    inPlace_ = !makeTemporary(exists ? &info : nullptr);
    replaces_ = exists && !inPlace_;
    if (replaces_) replaced_ = info;
  }
  if (inPlace_) fd_ = std::move(target);
  if (const int error = ReserveImageSpace(fd_.get(), inPlace_); error != 0) fail(error);
}

// The target as it is now, opened for writing in its folder (without
// emptying it, which asks the system what the shell's `>` would: a read-only
// file is refused with its reason), with `info` its status; an invalid
// descriptor when there is none.
UniqueFd ImageFileSave::openTarget(struct stat& info) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (::fstatat(place_.folder.get(), place_.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) fail(errno);
      return {};
    }
    if (S_ISLNK(info.st_mode)) {
      try {
        while (FollowLastLink(place_)) {
        }
      } catch (const FileError& e) {
        throw ImageFileError(ImageFileError::Action::Save, path_, e.reason(), e.error());
      }
      continue;
    }
    // A device or FIFO must never be swapped for a file.
    if (!S_ISREG(info.st_mode)) refuse(NotRegularReason(info.st_mode));
    if (target_ == Target::New) fail(EEXIST);
    UniqueFd target(
        ::openat(place_.folder.get(), place_.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!target) {
      if (errno == ELOOP || errno == ENOENT) continue;  // swapped for a link, or gone
      fail(errno);
    }
    if (::fstat(target.get(), &info) != 0) fail(errno);
    if (!S_ISREG(info.st_mode)) refuse(NotRegularReason(info.st_mode));
    return target;
  }
  refuse("the file kept being replaced while it was opened");
}

// The temporary file beside the target (`existing`, when there is one), with
// its mode, owner and group. False when the target must be written in place
// instead: a folder the user may not write, an owner or group the user
// cannot give.
bool ImageFileSave::makeTemporary(const struct stat* existing) {
  // The target's own mode from the start (the umask can only narrow it):
  // a private image is never readable by others, not even for a moment.
  const mode_t mode = existing != nullptr ? (existing->st_mode & 0777) : 0666;
  if (const int error = MakeTemporary(place_.folder.get(), mode, fd_, temp_); error != 0) {
    temp_.clear();
    if (existing == nullptr || (error != EACCES && error != EPERM && error != EROFS)) fail(error);
    return false;
  }
  if (existing == nullptr) return true;
  struct stat made {};
  bool kept = ::fstat(fd_.get(), &made) == 0;
  if (kept && (made.st_uid != existing->st_uid || made.st_gid != existing->st_gid)) {
    kept = ::fchown(fd_.get(), existing->st_uid, existing->st_gid) == 0;
  }
  // After the owner, since a change of owner clears set-ID bits.
  if (kept && (made.st_mode & 07777) != (existing->st_mode & 07777)) {
    kept = ::fchmod(fd_.get(), existing->st_mode & 07777) == 0;
  }
  if (!kept) discard();
  return kept;
}

ImageFileSave::~ImageFileSave() {
  if (!done_) discard();
}

std::filesystem::path ImageFileSave::temporary() const {
  return temp_.empty() ? std::filesystem::path() : place_.folderPath / temp_;
}

FileLock ImageFileSave::lockNewFile() {
  if (target_ != Target::New || inPlace_ || done_) return {};
  return FileLock::TakeOpen(fd_.get(), path_, LockMode::Exclusive);
}

void ImageFileSave::discard() {
  fd_.reset();
  if (!temp_.empty() && place_.folder) ::unlinkat(place_.folder.get(), temp_.c_str(), 0);
  temp_.clear();
}

void ImageFileSave::fail(int error, const std::string& note) {
  discard();
  done_ = true;
  throw ImageFileError(ImageFileError::Action::Save, path_, std::strerror(error) + note, error);
}

void ImageFileSave::refuse(const std::string& reason) {
  discard();
  done_ = true;
  throw ImageFileError(ImageFileError::Action::Save, path_, reason);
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
  // The temporary file keeps its lock until it has the target's name, so
  // that another save's clean-up never takes it for a leftover.
  const UniqueFd locked(inPlace_ ? -1 : ::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
  const int closeError = fd_.close();
  if (error == 0) error = closeError;
  // Within the folder the target was judged in: whatever is under the name
  // by now is replaced, never written through.
  const int folder = place_.folder.get();
  if (error == 0 && !inPlace_) {
    if (target_ == Target::New) {
      error = PutInPlaceIfFree(folder, temp_, place_.name);
    } else if (::renameat(folder, temp_.c_str(), folder, place_.name.c_str()) != 0) {
      error = errno;
    }
  }
  if (error != 0) fail(error, inPlace_ && written > 0 ? " (written in place: the file may be damaged)" : "");
  if (lock) lock->commit();
  done_ = true;
  if (inPlace_) return;
  temp_.clear();
  // Make the rename itself durable; a failure here loses nothing already saved.
  const UniqueFd dir = OpenFolderForReading(place_);
  if (dir) (void)::fsync(dir.get());
}

void SaveImageFile(const std::string& path, const PagerImage& image) { ImageFileSave(path).commit(image); }

FileLock ClaimImageFile(const std::string& path, LockMode mode) {
  if (const std::string problem = ForeignLinkProblem(path); !problem.empty()) throw FileError(path, problem);
  return FileLock::Take(path, mode);
}

}  // namespace zelpaq
