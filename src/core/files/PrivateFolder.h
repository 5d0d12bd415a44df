// SPDX-License-Identifier: GPL-3.0-or-later
// A folder of the user's own that the program keeps private files in (the
// pager records it keeps): made where it is missing, private, and reached as
// every written file's folder is (files/PathWalk.h).
#pragma once

#include <string>

#include "files/PathWalk.h"

namespace zelpaq {

// Walks to the folder `path` one folder at a time, judging every link on the
// way (files/ForeignFiles.h), and makes each folder that is missing there
// with mode 0700. The folder reached must be this user's; one others may
// read or search is narrowed to 0700. Returns it as a PlacedName whose
// `folder` is the folder itself and whose `name` is ".". Throws FileError.
PlacedName OpenPrivateFolder(const std::string& path);

// The same without making or changing anything; FileError with error()
// ENOENT when the folder (or one above it) is missing.
PlacedName FindPrivateFolder(const std::string& path);

}  // namespace zelpaq
