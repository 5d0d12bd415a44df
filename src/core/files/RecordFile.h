// SPDX-License-Identifier: GPL-3.0-or-later
// Files the programs keep records in (line traces, the production log).
#pragma once

#include <sys/stat.h>

#include <string>

#include "files/FileLock.h"
#include "files/ForeignFiles.h"
#include "files/PathWalk.h"
#include "files/RegularFile.h"

namespace zelpaq {

// An open record file: its descriptor and its lock. Move-only.
class RecordFile {
 public:
  enum class Start { Empty, AtEnd };

  // Opens `path` with OpenOutput (for reading too, where the user may):
  // created with mode 0600 in the open call itself (the umask may narrow it
  // further) since a record can be private; links and existing files only as
  // files/ForeignFiles.h allows, judged on what is opened; never blocking,
  // regular files only; locked exclusively, so that a second program refuses
  // it at once. Start::Empty empties the file once it is locked, never
  // before; Start::AtEnd keeps it and appends. A file this object created is
  // removed again when it closes empty (a run refused at its start, a header
  // that did not fit), or when the open fails after making it, under its lock.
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
  // Removes the file this object made when it is still the one the name
  // leads to and still empty, and no other program holds it.
  void removeIfMadeEmpty();

  std::string path_;
  UniqueFd fd_;
  PlacedName place_;  // the folder the file lies in and its name there
  FileLock lock_;
  bool created_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace zelpaq
