// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ForeignFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/PathWalk.h"

namespace zelpaq {

namespace {

bool OthersMayWrite(const struct stat& folder) { return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

}  // namespace

std::string LinkProblem(const struct stat& folder, const struct stat& link, const std::string& shown) {
  if (!OthersMayWrite(folder) || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid) return "";
  return shown + " is a link that another user owns in a folder other users can write; it is not followed";
}

std::string ExistingFileProblem(const struct stat& folder, const struct stat& file) {
  if (!S_ISREG(file.st_mode) || !OthersMayWrite(folder)) return "";
  const bool sticky = (folder.st_mode & S_ISVTX) != 0;
  if (sticky && file.st_uid != ::geteuid() && file.st_uid != folder.st_uid) {
    return "it belongs to another user in a shared folder (sticky, writable by others); it is not written into";
  }
  if (file.st_nlink > 1) {
    return "it has other hard links, in a folder other users can write; it is not written into";
  }
  return "";
}

std::string ForeignLinkProblem(const std::string& path) {
  try {
    PlacedName at = WalkToLastName(path);
    while (FollowLastLink(at)) {
    }
  } catch (const FileError& e) {
    // A reason of the rule's own, or a loop; anything else means the rest
    // does not exist yet, and the open will say what is wrong.
    if (e.error() == 0 || e.error() == ELOOP) return e.reason();
  }
  return "";
}

std::string ForeignFileProblem(const std::string& path) {
  try {
    PlacedName at = WalkToLastName(path);
    while (FollowLastLink(at)) {
    }
    struct stat file {};
    if (::fstatat(at.folder.get(), at.name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) return "";
    return ExistingFileProblem(FolderStatus(at), file);
  } catch (const FileError&) {
    return "";
  }
}

std::string ForeignPathProblem(const std::string& path) {
  std::string problem = ForeignLinkProblem(path);
  return problem.empty() ? ForeignFileProblem(path) : problem;
}

}  // namespace zelpaq
