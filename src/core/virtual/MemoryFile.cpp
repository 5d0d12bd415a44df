#include "virtual/MemoryFile.h"

#include <filesystem>
#include <system_error>

#include "image/ImageFile.h"

namespace zelpaq {

PagerImage LoadOrCreatePagerMemory(const std::string& path, const PagerImage& fresh) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) && !ec) {
    SaveImageFile(path, fresh);
    return fresh;
  }
  PagerImage memory = fresh;
  const std::uintmax_t size = LoadImageFile(path, memory);
  if (size != kImageSize) {
    throw ImageFileError("pager memory file " + path + " holds " + std::to_string(size) +
                         " bytes, not " + std::to_string(kImageSize));
  }
  return memory;
}

}  // namespace zelpaq
