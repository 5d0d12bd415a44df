// SPDX-License-Identifier: GPL-3.0-or-later
// The rules every file a program writes obeys, so that another user of the
// machine cannot turn a write into a write to a file of their choice: no
// link they laid in a shared folder is followed, and no file they could have
// put there is written into. The kernel has such rules (protected_symlinks,
// protected_regular), but they can be switched off; these hold whatever the
// kernel's settings. Opening a file applies them to what it opens
// (files/PathWalk.h, RegularFile.h); the functions taking a path are for a
// first look and for messages.
#pragma once

#include <sys/stat.h>

#include <string>

namespace zelpaq {

// Why the link `link`, found in a folder of status `folder`, must not be
// followed, or "" when it may: a link in a folder that other users may write
// (group or others), owned neither by this user nor by the folder's owner.
// `shown` names the link in the message.
std::string LinkProblem(const struct stat& folder, const struct stat& link, const std::string& shown);

// Why the existing regular file `file`, reached in a folder of status
// `folder`, must not be written into, or "" when it may:
// - it is owned neither by this user nor by the folder's owner, in a sticky
//   folder that others may write (group or others), such as /tmp: someone
//   else put it there, who could read what is written;
// - it has other hard links, in a folder others may write: anyone could have
//   made such a link to a file of this user's (or root's) elsewhere.
std::string ExistingFileProblem(const struct stat& folder, const struct stat& file);

// LinkProblem for every link on `path`, walked as the kernel would; "" when
// none objects. A path that does not exist yet is judged as far as it goes.
std::string ForeignLinkProblem(const std::string& path);
// ExistingFileProblem for whatever `path` leads to now; "" when it leads to
// no regular file.
std::string ForeignFileProblem(const std::string& path);
// Both: ForeignLinkProblem first, then ForeignFileProblem.
std::string ForeignPathProblem(const std::string& path);

}  // namespace zelpaq
