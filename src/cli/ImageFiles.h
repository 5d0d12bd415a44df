// Image files as the command line takes them: a whole image or a usage error.
#pragma once

#include <string>

#include "image/PagerImage.h"

namespace zelpaq::cli {

// Loads a file that must be a whole image, exactly 128 bytes; anything else
// ends the verb with exit code 2 and a message naming the file (an Exit, or
// the ImageFileError that main maps to it).
PagerImage LoadWholeImage(const std::string& path);

// Saves atomically; a failure throws ImageFileError (exit code 2, the reason).
void SaveWholeImage(const std::string& path, const PagerImage& image);

}  // namespace zelpaq::cli
