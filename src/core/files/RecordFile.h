// SPDX-License-Identifier: GPL-3.0-or-later
// Files the programs keep records in (line traces, the production log), and
// the rule for following links that every file a program writes obeys.
#pragma once

#include <string>

#include "files/FileLock.h"
#include "files/RegularFile.h"

namespace zelpaq {

// Why following the links on `path` could hand this program's writes to
// another user, or "" when it cannot: a link in a folder that other users may
// write (group or others), owned neither by this user nor by the folder's
// owner, is not followed. It is the rule of the kernel's protected-symlinks
// setting, applied to every link on the path whatever that setting is, so a
// trace, log or image named in a shared folder such as /tmp cannot be turned
// into a write to another file. A path that does not exist yet is judged as
// far as it goes.
std::string ForeignLinkProblem(const std::string& path);

// An open record file: its descriptor and its lock. Move-only.
class RecordFile {
 public:
  enum class Start { Empty, AtEnd };

  // Opens `path` with OpenRegularForWriting (for reading too, where the user
  // may): created with mode 0600 in the open call itself (the umask may narrow
  // it further) since a record can be private; links only as
  // ForeignLinkProblem allows; never blocking, regular files only; locked
  // exclusively, so that a second program refuses it at once. Start::Empty
  // empties the file once it is locked, never before; Start::AtEnd keeps it
  // and appends. Throws FileError, or FileInUseError (files/FileLock.h).
  RecordFile(const std::string& path, Start start);

  int fd() const { return fd_.get(); }
  // Hands the descriptor over (to fdopen); the lock stays with this object.
  int releaseFd() { return fd_.release(); }

 private:
  UniqueFd fd_;
  FileLock lock_;
};

}  // namespace zelpaq
