#include "ImageFiles.h"

#include "Verbs.h"
#include "image/ImageFile.h"

namespace zelpaq::cli {

PagerImage LoadWholeImage(const std::string& path) {
  PagerImage image = NewImage();
  std::uintmax_t length = 0;
  try {
    length = LoadImageFile(path, image);
  } catch (const ImageFileError& e) {
    throw Exit{kExitUsage, e.what()};
  }
  if (length != kImageSize) {
    throw Exit{kExitUsage, path + ": " + std::to_string(length) + " bytes; an image file has exactly 128"};
  }
  return image;
}

void SaveWholeImage(const std::string& path, const PagerImage& image) {
  try {
    SaveImageFile(path, image);
  } catch (const ImageFileError& e) {
    throw Exit{kExitUsage, e.what()};
  }
}

}  // namespace zelpaq::cli
