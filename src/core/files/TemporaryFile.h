// SPDX-License-Identifier: GPL-3.0-or-later
// The temporary file a save writes before it renames it over its target:
// made in the target's folder under a short name that cannot be guessed
// (.zelpaq-XXXXXXXXXX), locked from before it has that name while its save
// lasts, and cleared away when a killed save left it behind.
#pragma once

#include <sys/types.h>

#include <string>

#include "files/PathWalk.h"
#include "files/RegularFile.h"

namespace zelpaq {

// Makes a temporary file in `folder` with `mode` (the umask may narrow it),
// locked (flock) before it has its name; sets `fd` and `name`. Returns 0 or
// the error (EACCES, EROFS, ... for a folder that takes no new file).
int MakeTemporary(int folder, mode_t mode, UniqueFd& fd, std::string& name);

// Removes the temporary files in `at`'s folder that saves of this user left
// behind (a program killed between making one and renaming it): this user's,
// with one link, older than this program, and not locked by a save under way.
void RemoveLeftovers(const PlacedName& at);

// Gives the file `from` the name `to` in `folder` only when no file has that
// name, so that of two saves that make a file at once one gets EEXIST.
// Returns 0 or the error.
int PutInPlaceIfFree(int folder, const std::string& from, const std::string& to);

}  // namespace zelpaq
