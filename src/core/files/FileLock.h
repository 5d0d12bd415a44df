// SPDX-License-Identifier: GPL-3.0-or-later
// Advisory locks (flock) on the files a program is using: images, the virtual
// pager's memory, line traces, the production log. A second program that finds
// a file taken refuses at once and says which file is in use, so that two runs
// never lose each other's changes, write two log headers or mix two traces.
//
// Locks belong to this process as a whole: taking a file that this process
// already holds shares that hold (an image read and saved by one command, a
// port chosen again in the window), so a program never refuses itself.
#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>

struct stat;

namespace zelpaq {

// Another program holds a lock that conflicts; the message names the file.
class FileInUseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class LockMode {
  Shared,     // reading: any number of readers at once
  Exclusive,  // writing: no one else, reader or writer
};

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { release(); }
  FileLock(FileLock&& other) noexcept : entry_(other.entry_) { other.entry_ = nullptr; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Locks the regular file that `path` names, without waiting. A path that
  // names no regular file, or one this process may not open, gives an empty
  // lock: the file's own open then says what is wrong with it. Throws
  // FileInUseError when another program holds a conflicting lock, FileError
  // (files/RegularFile.h) when this process is out of descriptors.
  static FileLock Take(const std::string& path, LockMode mode);
  // Locks a file this program has opened itself (a trace, a log); `name` is
  // the path for the message. Throws FileInUseError, or FileError when the
  // lock cannot be taken (out of descriptors): a file is never used unlocked.
  static FileLock TakeOpen(int fd, const std::string& name, LockMode mode);

  bool held() const { return entry_ != nullptr; }
  // Gives this hold back; the lock goes when the process's last hold on the
  // file does.
  void release();

  struct Entry;

 private:
  explicit FileLock(Entry* entry) : entry_(entry) {}
  Entry* entry_ = nullptr;  // counted in the process's table of locks
};

// Saving renames a new file over the old one. The lock this process holds on
// the old file must be on the new one before the rename makes it visible, or
// another program could take the new file in between. Built on the new file's
// descriptor before the rename (it locks it as the old one is locked) and
// committed after it; without a commit the new file's lock is dropped.
class LockHandOver {
 public:
  LockHandOver(const struct stat& old, int newFd);
  ~LockHandOver();
  LockHandOver(const LockHandOver&) = delete;
  LockHandOver& operator=(const LockHandOver&) = delete;
  void commit();

 private:
  FileLock::Entry* entry_ = nullptr;  // the old file's, held while the hand-over lasts
  int fd_ = -1;                       // a duplicate of the new file's descriptor, locked
};

}  // namespace zelpaq
