// SPDX-License-Identifier: GPL-3.0-or-later
// Reaching a file one folder at a time, so that what is checked is what is
// opened. Each folder is opened relative to the one before it without
// following links; a link is followed only once it has been judged, by the
// folder it lies in, against the rule for links in shared folders
// (files/ForeignFiles.h), and what is followed is the very link judged. A
// user who swaps a link in between finds nothing to swap: every step starts
// from a folder's descriptor, never from its name again.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "files/RegularFile.h"

namespace zelpaq {

// A name in an open folder: where a path leads once every folder on it (and
// every link before its last name) has been walked through.
struct PlacedName {
  std::string given;                 // the path as given, for messages
  UniqueFd folder;                   // the folder the name lies in (O_PATH)
  std::filesystem::path folderPath;  // how the walk reached it, for messages
  std::string name;                  // one name in it; "." for a path that names a folder
  int links = 0;                     // links followed so far (at most kMaxLinks)

  std::string shown() const { return (folderPath / name).string(); }
};

// Walks every folder of `path` and stops at its last name, which is not
// looked at (it may not exist). Throws FileError: a folder that is missing or
// cannot be searched (with its errno), a link the rule refuses (a reason of
// our own, error() 0), too many links (ELOOP).
PlacedName WalkToLastName(const std::string& path);

// When the last name is a link, judges it and walks on to the name it leads
// to, and returns true; false when the name is no link (or is gone). Throws
// FileError as WalkToLastName does.
bool FollowLastLink(PlacedName& at);

// A file opened for writing where the walk of its path led.
struct Output {
  UniqueFd fd;
  PlacedName place;      // the folder it lies in and its name there
  bool created = false;  // made by this open (O_EXCL), not there before
};

// Opens `path` for writing as `options` say: every folder walked and every
// link judged (WalkToLastName), the last name opened in its folder without
// following a link (O_NOFOLLOW), a new file created exclusively (O_EXCL), and
// the file opened checked again through its descriptor (regular, and
// ExistingFileProblem for one that was there) before a byte is written.
// Never blocks on a FIFO or device. Throws FileError.
Output OpenOutput(const std::string& path, const OutputOptions& options);

// The folder's status now (through its descriptor). Throws FileError.
struct stat FolderStatus(const PlacedName& at);

// Opens the folder itself for reading its entries or syncing it (an O_PATH
// descriptor does neither). Returns an invalid descriptor on failure.
UniqueFd OpenFolderForReading(const PlacedName& at);

}  // namespace zelpaq
