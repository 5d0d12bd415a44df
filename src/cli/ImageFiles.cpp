// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "StandardStreams.h"
#include "Verbs.h"
#include "files/RegularFile.h"
#include "files/SameFile.h"
#include "image/ImageFile.h"

namespace zelpaq::cli {

namespace {

bool Writes(FileRole role) { return role != FileRole::ImageIn; }

// `-` as an image is a standard stream: compared as the file behind it, and
// named as the stream.
std::string ComparedPath(const FileUse& use) {
  if (!IsStandardStream(use.path) || (use.role != FileRole::ImageIn && use.role != FileRole::ImageOut)) return use.path;
  return use.role == FileRole::ImageIn ? "/dev/stdin" : "/dev/stdout";
}
std::string ShownPath(const FileUse& use) {
  if (ComparedPath(use) == use.path) return use.path;
  return use.role == FileRole::ImageIn ? kStdinName : kStdoutName;
}

// A copy of the record in the temporary folder, private to the user.
// Returns its name, or "" when it could not be written whole.
std::string KeepInTemporaryFolder(const PagerImage& record) {
  const char* folder = std::getenv("TMPDIR");
  std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/zelpaq-read-XXXXXX.psg";
  UniqueFd fd(::mkostemps(name.data(), 4, O_CLOEXEC));
  if (!fd) return "";
  bool ok =
      ::write(fd.get(), record.data(), record.size()) == static_cast<ssize_t>(record.size()) && ::fsync(fd.get()) == 0;
  ok = fd.close() == 0 && ok;
  if (!ok) ::unlink(name.c_str());
  return ok ? name : "";
}

// Whether `path` (/dev/stdout, /dev/fd/0, ...) leads to this program's own
// standard stream `fd`, and that is no regular file.
bool IsOwnStream(const std::string& path, int fd) {
  struct stat named {};
  struct stat stream {};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &stream) == 0 && !S_ISREG(stream.st_mode) &&
         named.st_dev == stream.st_dev && named.st_ino == stream.st_ino;
}

// A standard stream that is no regular file, named as a file: refused as
// what it is, pointing to `-`, the way to use it.
[[noreturn]] void RethrowForStream(const ImageFileError& error, int fd) {
  if (!IsOwnStream(error.path(), fd)) throw error;
  throw ImageFileError(error.action(), error.path(),
                       error.reason() + "; use - for " + (fd == STDIN_FILENO ? kStdinName : kStdoutName));
}

}  // namespace

std::string FileErrorMessage(const ImageFileError& error) {
  // what() is the window's text; the command line says it in its own words.
  const char* failed = error.action() == ImageFileError::Action::Save ? "cannot save " : "cannot open ";
  return failed + error.path() + ": " + error.reason();
}

PagerImage LoadWholeImage(const std::string& path, const std::string& option) {
  const std::string prefix = option.empty() ? "" : option + ": ";
  PagerImage image = NewImage();
  std::uintmax_t length = 0;
  try {
    if (IsStandardStream(path)) return ReadImageFromStdin();
    try {
      length = LoadImageFile(path, image);
    } catch (const ImageFileError& e) {
      RethrowForStream(e, STDIN_FILENO);
    }
  } catch (const ImageFileError& e) {
    throw Exit{kExitUsage, prefix + FileErrorMessage(e)};
  } catch (const Exit& e) {
    throw Exit{e.code, prefix + e.message};
  }
  if (length != kImageSize) {
    const std::string size = length > kImageSize ? "more than 128 bytes" : std::to_string(length) + " bytes";
    throw Exit{kExitUsage, prefix + path + ": " + size + "; an image file has exactly 128"};
  }
  return image;
}

ImageSave::ImageSave(const std::string& path) {
  if (IsStandardStream(path)) {
    CheckImageToStdout();
  } else {
    try {
      file_ = std::make_unique<ImageFileSave>(path);
    } catch (const ImageFileError& e) {
      RethrowForStream(e, STDOUT_FILENO);
    }
  }
}

void ImageSave::commit(const PagerImage& image) {
  if (file_) {
    file_->commit(image);
    return;
  }
  const std::string error = WriteImageToStdout(image);
  if (!error.empty()) throw Exit{kExitFailed, std::string("cannot write the image to ") + kStdoutName + ": " + error};
}

void SaveWholeImage(const std::string& path, const PagerImage& image) { ImageSave(path).commit(image); }

std::unique_ptr<ImageSave> PrepareSave(const std::string& path) { return std::make_unique<ImageSave>(path); }

bool SaveReadRecord(ImageSave& save, const PagerImage& record) {
  try {
    save.commit(record);
    return true;
  } catch (const ImageFileError& e) {
    std::fprintf(stderr, "zelpaq-cli: %s\n", FileErrorMessage(e).c_str());
  } catch (const Exit& e) {
    std::fprintf(stderr, "zelpaq-cli: %s\n", e.message.c_str());
  }
  const std::string kept = KeepInTemporaryFolder(record);
  if (!kept.empty()) {
    std::fprintf(stderr, "zelpaq-cli: the record read is kept in %s\n", kept.c_str());
    return false;
  }
  // Nowhere to write a file: the bytes themselves.
  std::fprintf(stderr, "zelpaq-cli: the record read, 128 bytes in hex (xxd -r -p makes the file):\n%s\n",
               HexBytes(record).c_str());
  return false;
}

void RefuseOverlaps(const std::vector<FileUse>& uses) {
  for (std::size_t i = 0; i < uses.size(); ++i) {
    for (std::size_t j = i + 1; j < uses.size(); ++j) {
      const FileUse& a = uses[i];
      const FileUse& b = uses[j];
      if (a.path.empty() || b.path.empty() || (!Writes(a.role) && !Writes(b.role))) continue;
      const bool replacedByImage = (a.role == FileRole::ImageIn && b.role == FileRole::ImageOut) ||
                                   (a.role == FileRole::ImageOut && b.role == FileRole::ImageIn);
      if (replacedByImage) continue;
      bool same = false;
      try {
        same = SameFile(ComparedPath(a), ComparedPath(b));
      } catch (const FileError& e) {
        throw Exit{kExitUsage, e.what()};
      }
      if (same) {
        throw Exit{kExitUsage, a.option + " (" + ShownPath(a) + ") and " + b.option + " (" + ShownPath(b) +
                                   ") are the same file; one would overwrite the other"};
      }
    }
  }
}

FileLock UseImageFile(const std::string& path, LockMode mode) {
  if (IsStandardStream(path)) return {};  // a stream is this program's alone
  try {
    return ClaimImageFile(path, mode);
  } catch (const FileError& e) {
    throw Exit{kExitUsage, e.what()};
  } catch (const FileInUseError& e) {
    throw Exit{kExitUsage, e.what()};
  }
}

std::string HexBytes(const PagerImage& image) {
  std::string hex;
  char byte[3];
  for (std::uint8_t b : image) {
    std::snprintf(byte, sizeof byte, "%02x", b);
    hex += byte;
  }
  return hex;
}

}  // namespace zelpaq::cli
