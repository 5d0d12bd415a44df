// SPDX-License-Identifier: GPL-3.0-or-later
#include "virtual/MemoryFile.h"

#include <sys/stat.h>

#include <cerrno>

#include "image/ImageFile.h"

namespace zelpaq {

PagerImage LoadOrCreatePagerMemory(const std::string& path, const PagerImage& fresh) {
  // stat() follows links, so a link to a file still to be made creates it.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) {
    SaveImageFile(path, fresh);
    return fresh;
  }
  PagerImage memory = fresh;
  const std::uintmax_t size = LoadImageFile(path, memory);
  if (size != kImageSize) {
    const std::string reason = "holds " + std::string(size > kImageSize ? "more than " : "") +
                               std::to_string(size > kImageSize ? kImageSize : size) + " bytes, not " +
                               std::to_string(kImageSize);
    throw ImageFileError(ImageFileError::Action::Open, path, reason, "pager memory file " + path + " " + reason);
  }
  return memory;
}

}  // namespace zelpaq
