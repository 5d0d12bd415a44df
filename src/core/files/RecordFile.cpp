// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/RecordFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zelpaq {

namespace {

constexpr int kMaxOpenAttempts = 8;

}  // namespace

RecordFile::RecordFile(const std::string& path, Start start) : path_(path) {
  if (path.empty()) throw FileError(path, "an empty name names no file");
  // Read as well where the user may: an appended record looks at how it ends.
  OutputOptions options{.append = start == Start::AtEnd, .truncate = false, .mode = 0600, .read = true};
  for (int attempt = 1;; ++attempt) {
    Output out;
    try {
      out = OpenOutput(path, options);
    } catch (const FileError& e) {
      if (e.error() != EACCES || !options.read) throw;
      options.read = false;
      out = OpenOutput(path, options);
    }
    fd_ = std::move(out.fd);
    place_ = std::move(out.place);
    created_ = out.created;
    try {
      struct stat opened {};
      if (::fstat(fd_.get(), &opened) != 0) throw FileError(path, errno);
      device_ = opened.st_dev;
      inode_ = opened.st_ino;
      lock_ = FileLock::TakeOpen(fd_.get(), path, LockMode::Exclusive);
      // The program that held the lock may have removed the file it created
      // and left empty: the name must still lead to the file locked.
      struct stat named {};
      if (::fstatat(place_.folder.get(), place_.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
          named.st_dev == device_ && named.st_ino == inode_) {
        break;
      }
      lock_.release();
      fd_.reset();
      created_ = false;
      if (attempt == kMaxOpenAttempts) throw FileError(path, "the file kept being replaced while it was opened");
    } catch (...) {
      removeIfMadeEmpty();
      throw;
    }
  }
  if (start == Start::Empty && ::ftruncate(fd_.get(), 0) != 0) {
    const int error = errno;
    removeIfMadeEmpty();
    throw FileError(path, error);
  }
}

RecordFile::~RecordFile() { removeIfMadeEmpty(); }

void RecordFile::removeIfMadeEmpty() {
  if (!created_ || !place_.folder) return;
  // Under the lock: no other program of ours has the file. Without one (the
  // open failed before it was taken) only when no other program holds it.
  if (!lock_.held() && (!fd_ || ::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0)) return;
  struct stat named {};
  if (::fstatat(place_.folder.get(), place_.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      named.st_dev == device_ && named.st_ino == inode_ && named.st_size == 0) {
    (void)::unlinkat(place_.folder.get(), place_.name.c_str(), 0);
  }
}

}  // namespace zelpaq
