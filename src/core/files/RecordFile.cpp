// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/RecordFile.h"

#include "files/SameFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>

namespace zelpaq {

namespace {

namespace fs = std::filesystem;

std::deque<std::string> Parts(const fs::path& path) {
  std::deque<std::string> parts;
  for (const fs::path& part : path.relative_path()) {
    const std::string text = part.string();
    if (!text.empty() && text != ".") parts.push_back(text);
  }
  return parts;
}

}  // namespace

// Walks the path as the kernel would, one name at a time, judging each link
// by the folder it lies in; the folder reached so far holds no links.
std::string ForeignLinkProblem(const std::string& path) {
  const fs::path given(path);
  fs::path folder = given.is_absolute() ? fs::path("/") : fs::path(".");
  std::deque<std::string> parts = Parts(given);
  int links = 0;
  while (!parts.empty()) {
    const std::string name = parts.front();
    parts.pop_front();
    const fs::path next = folder / name;
    struct stat entry {};
    if (::lstat(next.c_str(), &entry) != 0) return "";  // the rest does not exist yet
    if (!S_ISLNK(entry.st_mode)) {
      folder = next;
      continue;
    }
    struct stat holder {};
    if (::stat(folder.c_str(), &holder) != 0) return "";
    const bool shared = (holder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (shared && entry.st_uid != ::geteuid() && entry.st_uid != holder.st_uid) {
      return next.string() + " is a link that another user owns in a folder other users can write; "
             "it is not followed";
    }
    if (++links > kMaxLinks) return std::strerror(ELOOP);
    std::error_code error;
    const fs::path to = fs::read_symlink(next, error);
    if (error) return "";
    if (to.is_absolute()) folder = "/";
    std::deque<std::string> more = Parts(to);
    parts.insert(parts.begin(), more.begin(), more.end());
  }
  return "";
}

std::string ForeignFileProblem(const std::string& path, const struct stat& file) {
  if (!S_ISREG(file.st_mode) || file.st_uid == ::geteuid()) return "";
  // The folder the file is reached in: the last link on the path decides it.
  std::error_code error;
  const fs::path real = fs::canonical(path, error);
  if (error) return "";
  struct stat folder {};
  const fs::path parent = real.parent_path().empty() ? fs::path("/") : real.parent_path();
  if (::stat(parent.c_str(), &folder) != 0) return "";
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (!shared || file.st_uid == folder.st_uid) return "";
  return "it belongs to another user in a shared folder (sticky, writable by others); it is not written into";
}

std::string ForeignFileProblem(const std::string& path) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return "";
  return ForeignFileProblem(path, file);
}

std::string ForeignPathProblem(const std::string& path) {
  std::string problem = ForeignLinkProblem(path);
  return problem.empty() ? ForeignFileProblem(path) : problem;
}

namespace {

constexpr int kMaxOpenAttempts = 8;

}  // namespace

RecordFile::RecordFile(const std::string& path, Start start) : path_(path) {
  if (path.empty()) throw FileError(path, "an empty name names no file");
  if (const std::string problem = ForeignPathProblem(path); !problem.empty()) throw FileError(path, problem);
  // Read as well where the user may: an appended record looks at how it ends.
  OutputOptions options{.append = start == Start::AtEnd, .truncate = false, .mode = 0600, .read = true};
  for (int attempt = 1;; ++attempt) {
    options.created = &created_;
    try {
      fd_ = OpenRegularForWriting(path, options);
    } catch (const FileError& e) {
      if (e.error() != EACCES || !options.read) throw;
      options.read = false;
      fd_ = OpenRegularForWriting(path, options);
    }
    struct stat opened {};
    if (::fstat(fd_.get(), &opened) != 0) throw FileError(path, errno);
    if (const std::string foreign = ForeignFileProblem(path, opened); !foreign.empty()) throw FileError(path, foreign);
    device_ = opened.st_dev;
    inode_ = opened.st_ino;
    lock_ = FileLock::TakeOpen(fd_.get(), path, LockMode::Exclusive);
    // The program that held the lock may have removed the file it created
    // and left empty: the name must still lead to the file locked.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && named.st_dev == device_ && named.st_ino == inode_) break;
    lock_.release();
    fd_.reset();
    created_ = false;
    if (attempt == kMaxOpenAttempts) throw FileError(path, "the file kept being replaced while it was opened");
  }
  if (start == Start::Empty && ::ftruncate(fd_.get(), 0) != 0) throw FileError(path, errno);
}

RecordFile::~RecordFile() {
  if (!created_ || !lock_.held()) return;
  // Under the lock, and only the very file made: no other program of ours
  // has it, and nothing was ever kept in it.
  struct stat named {};
  if (::stat(path_.c_str(), &named) == 0 && named.st_dev == device_ && named.st_ino == inode_ && named.st_size == 0) {
    (void)::unlink(path_.c_str());
  }
}

}  // namespace zelpaq
