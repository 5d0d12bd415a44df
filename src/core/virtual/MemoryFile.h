// SPDX-License-Identifier: GPL-3.0-or-later
// A virtual pager's memory kept in a file, so that it outlives the process:
// exactly 128 bytes in the pager's own layout.
#pragma once

#include <string>

#include "files/FileLock.h"
#include "image/PagerImage.h"

namespace zelpaq {

// The memory read from its file, and the file's lock: held while the pager
// lives, since one pager is one program's.
struct PagerMemoryFile {
  PagerImage memory{};
  FileLock lock;
};

// Opens the memory file at `path` and locks it exclusively (the path walked
// and judged as every file a program writes, files/PathWalk.h). A file that
// does not exist yet is made with `fresh`, whole and locked before it has its
// name (ImageFileSave::Target::New): of two programs that start on it
// together one makes and holds it, the other finds it in use. Throws
// ImageFileError when the file cannot be read or written, or does not hold
// exactly 128 bytes, and FileInUseError when another program holds it.
PagerMemoryFile OpenPagerMemory(const std::string& path, const PagerImage& fresh);

}  // namespace zelpaq
