// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/PathWalk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <utility>

#include "files/ForeignFiles.h"
#include "files/SameFile.h"

namespace zelpaq {

namespace {

namespace fs = std::filesystem;

// The names of a path, "." and empty ones left out; a path ending in "/"
// names a folder, so it ends in ".".
std::deque<std::string> Names(const std::string& path) {
  std::deque<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, end - start);
    if (!name.empty() && name != ".") names.push_back(name);
    start = end + 1;
  }
  if (!path.empty() && path.back() == '/' && !names.empty()) names.push_back(".");
  return names;
}

UniqueFd OpenPlace(int at, const char* name) { return UniqueFd(::openat(at, name, O_PATH | O_NOFOLLOW | O_CLOEXEC)); }

// Moves `at` to the root folder or stays, for a link text or a path.
void StartFrom(PlacedName& at, const std::string& path) {
  if (path.empty() || path.front() != '/') return;
  at.folder = OpenPlace(AT_FDCWD, "/");
  if (!at.folder) throw FileError(at.given, errno);
  at.folderPath = "/";
}

// Reads the link behind `link` (an O_PATH descriptor of the link itself, so
// the text read is that of the link judged).
std::string LinkText(const UniqueFd& link, const std::string& given) {
  std::string text(256, '\0');
  for (;;) {
    const ssize_t got = ::readlinkat(link.get(), "", text.data(), text.size());
    if (got < 0) throw FileError(given, errno);
    if (static_cast<std::size_t>(got) < text.size()) {
      text.resize(static_cast<std::size_t>(got));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

// `link` is the link called `name` in `at.folder`: judged, counted, and its
// text put in front of the names still to walk.
void Follow(PlacedName& at, const UniqueFd& link, const struct stat& linkInfo, const std::string& name,
            std::deque<std::string>& names) {
  const std::string shown = (at.folderPath / name).string();
  if (const std::string problem = LinkProblem(FolderStatus(at), linkInfo, shown); !problem.empty()) {
    throw FileError(at.given, problem);
  }
  if (++at.links > kMaxLinks) throw FileError(at.given, ELOOP);
  const std::string text = LinkText(link, at.given);
  if (text.empty()) throw FileError(at.given, ENOENT);
  StartFrom(at, text);
  std::deque<std::string> more = Names(text);
  if (more.empty()) more.push_back(".");  // a link to "/"
  names.insert(names.begin(), more.begin(), more.end());
}

// Walks the folders of `names` from `at`, leaving the last name in at.name.
void WalkFolders(PlacedName& at, std::deque<std::string> names) {
  while (names.size() > 1) {
    const std::string name = names.front();
    names.pop_front();
    UniqueFd next = OpenPlace(at.folder.get(), name.c_str());
    if (!next) throw FileError(at.given, errno);
    struct stat info {};
    if (::fstat(next.get(), &info) != 0) throw FileError(at.given, errno);
    if (S_ISDIR(info.st_mode)) {
      at.folder = std::move(next);
      at.folderPath /= name;
    } else if (S_ISLNK(info.st_mode)) {
      Follow(at, next, info, name, names);
    } else {
      throw FileError(at.given, ENOTDIR);
    }
  }
  at.name = names.empty() ? "." : names.front();
}

}  // namespace

PlacedName WalkToLastName(const std::string& path) {
  PlacedName at;
  at.given = path;
  if (path.empty()) throw FileError(path, ENOENT);
  at.folder = OpenPlace(AT_FDCWD, ".");
  if (!at.folder) throw FileError(path, errno);
  at.folderPath = ".";
  StartFrom(at, path);
  WalkFolders(at, Names(path));
  return at;
}

bool FollowLastLink(PlacedName& at) {
  UniqueFd link = OpenPlace(at.folder.get(), at.name.c_str());
  struct stat info {};
  if (!link || ::fstat(link.get(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
  std::deque<std::string> names;
  Follow(at, link, info, at.name, names);
  WalkFolders(at, std::move(names));
  return true;
}

struct stat FolderStatus(const PlacedName& at) {
  struct stat info {};
  if (::fstat(at.folder.get(), &info) != 0) throw FileError(at.given, errno);
  return info;
}

namespace {

// A name that keeps changing under the open (removed, made, swapped for a
// link) gives up after this many tries rather than going round for ever.
constexpr int kMaxOpenAttempts = 8;

// Follows links at the last name until it is none (or missing).
void FollowLastLinks(PlacedName& at) {
  while (FollowLastLink(at)) {
  }
}

}  // namespace

Output OpenOutput(const std::string& path, const OutputOptions& options) {
  Output out;
  PlacedName& at = out.place;
  at = WalkToLastName(path);
  FollowLastLinks(at);
  // Opening a device for writing can act on it (a serial line, a tape), so
  // what the name leads to is looked at first, through every link, as
  // /dev/stdout on a pipe leads to the pipe.
  struct stat named {};
  if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
    throw FileError(path, NotRegularReason(named.st_mode));

  const int access = !options.write ? O_RDONLY : options.read ? O_RDWR : O_WRONLY;
  const int flags = access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW | (options.append ? O_APPEND : 0);
  for (int attempt = 1;; ++attempt) {
    if (attempt > kMaxOpenAttempts) throw FileError(path, "the file kept being replaced while it was opened");
    struct stat entry {};
    if (::fstatat(at.folder.get(), at.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISLNK(entry.st_mode)) {
        FollowLastLinks(at);
        continue;
      }
      if (!S_ISREG(entry.st_mode)) throw FileError(path, NotRegularReason(entry.st_mode));
      out.fd = UniqueFd(::openat(at.folder.get(), at.name.c_str(), flags));
      if (out.fd) break;
      if (errno == ELOOP || errno == ENOENT) continue;  // swapped for a link, or gone
      const int error = errno;
      // A FIFO put there in between, without a reader: refused as one.
      if (error == ENXIO && ::fstatat(at.folder.get(), at.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0) {
        throw FileError(path, NotRegularReason(entry.st_mode));
      }
      throw FileError(path, error);
    }
    if (errno != ENOENT || !options.create) throw FileError(path, errno);
    out.fd = UniqueFd(::openat(at.folder.get(), at.name.c_str(), flags | O_CREAT | O_EXCL, options.mode));
    if (out.fd) {
      out.created = true;
      break;
    }
    if (errno != EEXIST) throw FileError(path, errno);
  }
  RequireRegular(out.fd, path);
  if (!out.created) {
    struct stat opened {};
    if (::fstat(out.fd.get(), &opened) != 0) throw FileError(path, errno);
    if (const std::string problem = ExistingFileProblem(FolderStatus(at), opened); !problem.empty()) {
      throw FileError(path, problem);
    }
  }
  if (options.truncate && ::ftruncate(out.fd.get(), 0) != 0) throw FileError(path, errno);
  return out;
}

UniqueFd OpenFolderForReading(const PlacedName& at) {
  return UniqueFd(::openat(at.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace zelpaq
