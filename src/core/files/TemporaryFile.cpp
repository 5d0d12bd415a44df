// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TemporaryFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

namespace zelpaq {

namespace {

constexpr char kTemporaryPrefix[] = ".zelpaq-";
constexpr std::size_t kTemporaryLetters = 10;

// A short name that cannot be guessed: others who may write in the folder
// must not be able to take it first and so block the save, and its length
// does not depend on the target's (a legal 250-character name still saves).
std::string TemporaryName() {
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, kTemporaryLetters> random{};
  std::size_t got = 0;
  while (got < random.size()) {
    const ssize_t n = ::getrandom(random.data() + got, random.size() - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  std::string name = kTemporaryPrefix;
  for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
  return name;
}

bool IsTemporaryName(const std::string& name) {
  const std::string prefix = kTemporaryPrefix;
  if (name.size() != prefix.size() + kTemporaryLetters || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// When this program started. A temporary file older than that is no save of
// this program's; with no lock on it, it is no save under way either. Read
// from the clock file times come from (the coarse one), so that a file made
// after the start never looks older than it.
const struct timespec kProgramStart = [] {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}();

bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Gives the unnamed file `fd` (O_TMPFILE) the name `name` in `folder`;
// 0, or the error (EEXIST: the name is taken).
int LinkUnnamed(int fd, int folder, const std::string& name) {
  if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  // Without the right to link a descriptor itself: through its /proc name.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

}  // namespace

// Each is locked, and checked to be still the file under its name, before it
// goes.
void RemoveLeftovers(const PlacedName& at) {
  std::vector<std::string> names;
  {
    UniqueFd folder = OpenFolderForReading(at);
    DIR* dir = folder ? ::fdopendir(folder.get()) : nullptr;
    if (dir == nullptr) return;
    (void)folder.release();
    while (const dirent* entry = ::readdir(dir)) {
      if (IsTemporaryName(entry->d_name)) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
  }
  for (const std::string& name : names) {
    struct stat entry {};
    const auto leftover = [&](const struct stat& info) {
      return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1 &&
             Before(info.st_mtim, kProgramStart);
    };
    if (::fstatat(at.folder.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || !leftover(entry)) continue;
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    UniqueFd file(::openat(at.folder.get(), name.c_str(), O_RDONLY | flags));
    if (!file) file = UniqueFd(::openat(at.folder.get(), name.c_str(), O_WRONLY | flags));
    struct stat opened {};
    if (!file || ::fstat(file.get(), &opened) != 0 || !leftover(opened) ||
        ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
      continue;
    }
    struct stat named {};
    if (::fstatat(at.folder.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      (void)::unlinkat(at.folder.get(), name.c_str(), 0);
    }
  }
}

// Unnamed first (O_TMPFILE), so that no other save's clean-up can take it for
// a leftover in between. Where the file system cannot make an unnamed file
// (or it cannot be named), it is made under its name and locked at once.
int MakeTemporary(int folder, mode_t mode, UniqueFd& fd, std::string& name) {
  UniqueFd unnamed(::openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, mode));
  if (unnamed) {
    (void)::flock(unnamed.get(), LOCK_EX | LOCK_NB);
    int error = EEXIST;
    for (int attempt = 0; attempt < 32 && error == EEXIST; ++attempt) {
      name = TemporaryName();
      error = LinkUnnamed(unnamed.get(), folder, name);
    }
    if (error == 0 || error == EEXIST) {
      if (error == 0) fd = std::move(unnamed);
      return error;
    }
    // No way to name it here (no /proc): made under its name below.
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return errno;
  }
  int error = EEXIST;
  for (int attempt = 0; attempt < 32 && error == EEXIST; ++attempt) {
    name = TemporaryName();
    fd = UniqueFd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    error = fd ? 0 : errno;
  }
  if (error == 0) (void)::flock(fd.get(), LOCK_EX | LOCK_NB);
  return error;
}

int PutInPlaceIfFree(int folder, const std::string& from, const std::string& to) {
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // A file system that cannot rename so: a second name, then the first goes.
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
  (void)::unlinkat(folder, from.c_str(), 0);
  return 0;
}

}  // namespace zelpaq
