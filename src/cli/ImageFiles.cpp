#include "ImageFiles.h"

#include "Verbs.h"
#include "image/ImageFile.h"

namespace zelpaq::cli {

PagerImage LoadWholeImage(const std::string& path) {
  PagerImage image = NewImage();
  const std::uintmax_t length = LoadImageFile(path, image);
  if (length != kImageSize) {
    throw Exit{kExitUsage, path + ": " + std::to_string(length) + " bytes; an image file has exactly 128"};
  }
  return image;
}

void SaveWholeImage(const std::string& path, const PagerImage& image) { SaveImageFile(path, image); }

}  // namespace zelpaq::cli
