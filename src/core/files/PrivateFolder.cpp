// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace zelpaq {

namespace {

// Reached through a trailing "/", so that the walk ends inside the folder
// (its last name ".") and a link in its place is judged like any other.
PlacedName WalkInto(const std::string& path) {
  PlacedName at = WalkToLastName(path + "/");
  at.given = path;
  return at;
}

void RequireOwn(const PlacedName& at, const std::string& path) {
  const struct stat info = FolderStatus(at);
  if (!S_ISDIR(info.st_mode)) throw FileError(path, ENOTDIR);
  if (info.st_uid != ::geteuid()) throw FileError(path, "the folder belongs to another user");
}

}  // namespace

PlacedName OpenPrivateFolder(const std::string& path) {
  if (path.empty()) throw FileError(path, ENOENT);
  // From the top down: each name is made in the folder the walk reached,
  // after every link above it was judged. A name that is there already
  // (folder, link or anything else) is left to the next walk to judge.
  std::filesystem::path prefix;
  for (const auto& part : std::filesystem::path(path)) {
    prefix /= part;
    if (part == "/" || part.empty() || part == ".") continue;
    PlacedName at = WalkToLastName(prefix.string());
    while (FollowLastLink(at)) {
    }
    if (::mkdirat(at.folder.get(), at.name.c_str(), 0700) != 0 && errno != EEXIST) throw FileError(path, errno);
  }
  PlacedName at = WalkInto(path);
  RequireOwn(at, path);
  if ((FolderStatus(at).st_mode & 077) != 0) {
    const UniqueFd folder = OpenFolderForReading(at);
    if (!folder || ::fchmod(folder.get(), 0700) != 0) throw FileError(path, errno);
  }
  return at;
}

PlacedName FindPrivateFolder(const std::string& path) {
  if (path.empty()) throw FileError(path, ENOENT);
  PlacedName at = WalkInto(path);
  RequireOwn(at, path);
  return at;
}

}  // namespace zelpaq
