// Image files as the command line takes them: a whole image or a usage error.
#pragma once

#include <string>

#include "image/PagerImage.h"

namespace zelpaq::cli {

// Loads a file that must be a whole image, exactly 128 bytes; anything else
// ends the verb with exit code 2 and a message naming the file.
PagerImage LoadWholeImage(const std::string& path);

// Saves atomically; a failure ends the verb with exit code 2 and the reason.
void SaveWholeImage(const std::string& path, const PagerImage& image);

}  // namespace zelpaq::cli
