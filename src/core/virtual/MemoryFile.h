// SPDX-License-Identifier: GPL-3.0-or-later
// A virtual pager's memory kept in a file, so that it outlives the process:
// exactly 128 bytes in the pager's own layout.
#pragma once

#include <string>

#include "image/PagerImage.h"

namespace zelpaq {

// Reads the memory from `path`; when the file does not exist, creates it with
// `fresh` and returns that. Throws ImageFileError when the file cannot be read
// or written, or does not hold exactly 128 bytes.
PagerImage LoadOrCreatePagerMemory(const std::string& path, const PagerImage& fresh);

}  // namespace zelpaq
