// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/SameFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "files/RegularFile.h"

namespace zelpaq {

namespace fs = std::filesystem;

fs::path FollowLinks(const fs::path& path) {
  fs::path at = path;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    std::error_code error;
    const fs::path next = fs::read_symlink(at, error);
    if (error) return at;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  throw FileError(path.string(), ELOOP);
}

namespace {

struct Identity {
  std::optional<std::pair<dev_t, ino_t>> inode;  // when the file exists
  fs::path resolved;
};

Identity Identify(const std::string& path) {
  Identity id;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) id.inode = std::make_pair(info.st_dev, info.st_ino);
  std::error_code ec;
  const fs::path followed = FollowLinks(path);
  id.resolved = fs::weakly_canonical(fs::absolute(followed, ec), ec);
  if (ec) id.resolved = fs::absolute(followed).lexically_normal();
  return id;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  const Identity first = Identify(a);
  const Identity second = Identify(b);
  if (first.inode && second.inode) return first.inode == second.inode;
  return first.resolved == second.resolved;
}

}  // namespace zelpaq
