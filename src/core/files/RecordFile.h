// SPDX-License-Identifier: GPL-3.0-or-later
// Files the programs keep records in (line traces, the production log), and
// the rule for following links that every file a program writes obeys.
#pragma once

#include <sys/stat.h>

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

// Why writing into the existing file `file` (what `path` leads to) could hand
// this program's writes to another user, or "" when it cannot: a regular file
// owned neither by this user nor by its folder's owner, in a sticky folder
// that others may write (group or others), such as /tmp. It is the rule of the
// kernel's protected-regular setting, applied whatever that setting is: such
// a file was put there by someone else, who could read what is written.
std::string ForeignFileProblem(const std::string& path, const struct stat& file);
// The same for whatever `path` names now; "" when it names no regular file.
std::string ForeignFileProblem(const std::string& path);
// Both rules for a file about to be written: ForeignLinkProblem first, then
// ForeignFileProblem; "" when neither objects.
std::string ForeignPathProblem(const std::string& path);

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
  // and appends. An existing file is refused as ForeignFileProblem says.
  // A file this object created is removed again when it closes empty (a run
  // refused at its start, a header that did not fit), still under its lock.
  // Throws FileError, or FileInUseError (files/FileLock.h).
  RecordFile(const std::string& path, Start start);
  ~RecordFile();
  RecordFile(RecordFile&& other) noexcept = default;
  RecordFile& operator=(RecordFile&&) = delete;

  int fd() const { return fd_.get(); }
  // Whether the file did not exist before.
  bool created() const { return created_; }
  // Hands the descriptor over (to fdopen); the lock stays with this object.
  int releaseFd() { return fd_.release(); }

 private:
  std::string path_;
  UniqueFd fd_;
  FileLock lock_;
  bool created_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace zelpaq
