// Image files (*.psg): exactly the 128 bytes of the record, no header.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "image/PagerImage.h"

namespace zelpaq {

class ImageFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads up to 128 bytes from the start of the file over `image` (a short file
// leaves the rest of the image as it was). Returns the file's full length so
// the caller can warn about a file that is not 128 bytes long.
// Throws ImageFileError: "Open File " + path + " Error!" and the system's reason.
std::uintmax_t LoadImageFile(const std::string& path, PagerImage& image);

// Writes exactly 128 bytes: to a temporary file in the same folder, synced, then
// renamed over the target, so a failure leaves any existing file intact.
// Throws ImageFileError: " Open File " + path + " Error!" and the system's reason.
void SaveImageFile(const std::string& path, const PagerImage& image);

}  // namespace zelpaq
