// SPDX-License-Identifier: GPL-3.0-or-later
// Whether two names lead to one file: through symbolic links, hard links, a
// relative and an absolute path, or a file that does not exist yet.
#pragma once

#include <filesystem>
#include <string>

namespace zelpaq {

// The kernel's own limit on links followed in one lookup.
inline constexpr int kMaxLinks = 40;

// Follows the symbolic links at the end of `path` as opening it would, until
// it names something that is not a link or does not exist; a relative link
// is taken from the link's own folder. Throws FileError (ELOOP) for a loop.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

// Two existing files are the same when they are one inode on one device;
// otherwise the names are compared once every link is resolved and the
// folders are made absolute.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace zelpaq
