// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileLock.h"

#include "files/PathWalk.h"
#include "files/RegularFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

namespace zelpaq {

// One per file this process holds locked: the descriptor that carries the
// flock, and how many holds share it. Changed only under gMutex.
struct FileLock::Entry {
  int fd = -1;
  LockMode mode = LockMode::Shared;
  std::pair<dev_t, ino_t> key;
  int holds = 0;
};

namespace {

using Key = std::pair<dev_t, ino_t>;

std::mutex gMutex;
std::map<Key, FileLock::Entry*> gEntries;

bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM; }

int Operation(LockMode mode) { return (mode == LockMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB; }

[[noreturn]] void InUse(const std::string& name) {
  throw FileInUseError(name + " is in use by another program; try again once it has finished");
}

// Locks `fd` and makes it an entry of the table, or shares the entry this
// process already has for the file (then `fd` is not needed). Takes `fd` over
// in every case. Called under gMutex.
FileLock::Entry* Hold(const Key& key, int fd, LockMode mode, const std::string& name) {
  auto it = gEntries.find(key);
  if (it != gEntries.end()) {
    FileLock::Entry* entry = it->second;
    ::close(fd);
    if (mode == LockMode::Exclusive && entry->mode == LockMode::Shared) {
      // Converting is not atomic: a refused conversion has dropped the shared
      // lock, which is taken back at once where no writer came in between.
      if (::flock(entry->fd, Operation(LockMode::Exclusive)) != 0) {
        (void)::flock(entry->fd, Operation(LockMode::Shared));
        InUse(name);
      }
      entry->mode = LockMode::Exclusive;
    }
    ++entry->holds;
    return entry;
  }
  if (::flock(fd, Operation(mode)) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) InUse(name);
    return nullptr;  // a file system without locks: nothing to hold
  }
  auto* entry = new FileLock::Entry{fd, mode, key, 1};
  gEntries.emplace(key, entry);
  return entry;
}

void Drop(FileLock::Entry* entry) {
  if (entry == nullptr) return;
  std::lock_guard lock(gMutex);
  if (--entry->holds > 0) return;
  gEntries.erase(entry->key);
  ::close(entry->fd);  // gives the lock back
  delete entry;
}

}  // namespace

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    entry_ = std::exchange(other.entry_, nullptr);
  }
  return *this;
}

void FileLock::release() { Drop(std::exchange(entry_, nullptr)); }

FileLock FileLock::Take(const std::string& path, LockMode mode) {
  // The name is reached as a save reaches it (files/PathWalk.h): a link is
  // followed only once judged, and the last name is opened without following
  // one, so a link laid there meanwhile is never what gets opened. A device or
  // FIFO is never opened here: opening one can block or act. A file replaced
  // by a save between the open and the lock is opened again, so the lock is
  // always on the file the path names.
  bool replaced = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    PlacedName at;
    try {
      at = WalkToLastName(path);
      while (FollowLastLink(at)) {
      }
    } catch (const FileError& e) {
      if (e.error() == 0) throw;  // a link the rule refuses
      return {};                  // nothing there yet: the open will say
    }
    struct stat named {};
    if (::fstatat(at.folder.get(), at.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return {};
    if (S_ISLNK(named.st_mode)) continue;  // laid since the walk: judged on the next one
    if (!S_ISREG(named.st_mode)) return {};
    constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::openat(at.folder.get(), at.name.c_str(), O_RDONLY | kFlags);
    if (fd < 0 && errno == EACCES) fd = ::openat(at.folder.get(), at.name.c_str(), O_WRONLY | kFlags);
    if (fd < 0 && OutOfDescriptors(errno)) throw FileError(path, errno);
    if (fd < 0 && errno == ELOOP) continue;
    if (fd < 0) return {};
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      return {};
    }
    const Key key{opened.st_dev, opened.st_ino};
    FileLock held;
    {
      std::lock_guard lock(gMutex);
      held = FileLock(Hold(key, fd, mode, path));
    }
    struct stat now {};
    if (::fstatat(at.folder.get(), at.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == key.first &&
        now.st_ino == key.second) {
      return held;
    }
    replaced = true;
  }
  // A name that only ever turned out to be a passing link holds nothing to
  // lock; the open that follows judges it once more.
  if (!replaced) return {};
  InUse(path);
}

FileLock FileLock::TakeOpen(int fd, const std::string& name, LockMode mode) {
  // A file that cannot be locked is not used unlocked: out of descriptors,
  // the caller hears so.
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) throw FileError(name, errno);
  // A duplicate shares the open file and so the lock; the caller keeps its own.
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) throw FileError(name, errno);
  std::lock_guard lock(gMutex);
  return FileLock(Hold({opened.st_dev, opened.st_ino}, own, mode, name));
}

LockHandOver::LockHandOver(const struct stat& old, int newFd) {
  std::lock_guard lock(gMutex);
  const auto it = gEntries.find({old.st_dev, old.st_ino});
  if (it == gEntries.end()) return;
  fd_ = ::fcntl(newFd, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) return;
  // Nobody else knows the new file yet; should the lock fail all the same,
  // the save goes on and the old file's lock stays where it was.
  if (::flock(fd_, Operation(it->second->mode)) != 0) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  entry_ = it->second;
  ++entry_->holds;
}

LockHandOver::~LockHandOver() {
  if (fd_ >= 0) ::close(fd_);
  Drop(entry_);
}

void LockHandOver::commit() {
  if (entry_ == nullptr) return;
  struct stat fresh {};
  if (::fstat(fd_, &fresh) != 0) return;
  std::lock_guard lock(gMutex);
  gEntries.erase(entry_->key);
  entry_->key = {fresh.st_dev, fresh.st_ino};
  gEntries[entry_->key] = entry_;
  ::close(entry_->fd);  // the old file, now without a name
  entry_->fd = std::exchange(fd_, -1);
}

}  // namespace zelpaq
