// SPDX-License-Identifier: GPL-3.0-or-later
#include "virtual/MemoryFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "files/ForeignFiles.h"
#include "files/PathWalk.h"
#include "image/ImageFile.h"

namespace zelpaq {

namespace {

// Each try that loses the name to someone else costs a synced new file;
// another user laying a link there as fast as they can took 8 tries in
// about one run of a hundred, 32 in none of thousands.
constexpr int kMaxOpenAttempts = 32;

// `joint` goes between the name and the reason in the text of its own.
[[noreturn]] void Refuse(const std::string& path, const std::string& reason, const char* joint = ": ") {
  throw ImageFileError(ImageFileError::Action::Open, path, reason, "pager memory file " + path + joint + reason);
}

// The file that is there, for reading and writing where the user may write
// it (stores replace it whole, so reading alone is enough to start).
Output OpenExisting(const std::string& path) {
  try {
    return OpenOutput(path, {.read = true, .create = false});
  } catch (const FileError& e) {
    // Not the user's to write (or immutable, or on a read-only file system):
    // read, and each store says why it cannot be saved.
    if (e.error() != EACCES && e.error() != EPERM && e.error() != EROFS) throw;
    return OpenOutput(path, {.read = true, .write = false, .create = false});
  }
}

// Makes the file with `fresh`; false when another program made it first.
bool MakeNew(const std::string& path, const PagerImage& fresh, PagerMemoryFile& made) {
  try {
    ImageFileSave save(path, ImageFileSave::Target::New);
    FileLock lock = save.lockNewFile();
    save.commit(fresh);
    made = {fresh, std::move(lock)};
    return true;
  } catch (const ImageFileError& e) {
    if (e.error() == EEXIST) return false;
    throw;
  } catch (const FileError& e) {  // no lock to be had: out of descriptors
    Refuse(path, e.reason());
  }
}

}  // namespace

PagerMemoryFile OpenPagerMemory(const std::string& path, const PagerImage& fresh) {
  for (int attempt = 1; attempt <= kMaxOpenAttempts; ++attempt) {
    Output file;
    try {
      file = OpenExisting(path);
    } catch (const FileError& e) {
      if (e.error() != ENOENT) Refuse(path, e.reason());
      PagerMemoryFile made;
      if (MakeNew(path, fresh, made)) return made;
      // Something took the name just before ours went in: another user's
      // link is refused now, while it is seen, rather than raced again.
      if (const std::string problem = ForeignLinkProblem(path); !problem.empty()) Refuse(path, problem);
      continue;
    }
    PagerMemoryFile opened;
    try {
      opened.lock = FileLock::TakeOpen(file.fd.get(), path, LockMode::Exclusive);
    } catch (const FileError& e) {
      Refuse(path, e.reason());
    }
    // Locked after it was opened: it must still be the file of that name
    // (a save by the program that held it renames a new one over it).
    struct stat opened_ {};
    struct stat named {};
    if (::fstat(file.fd.get(), &opened_) != 0 ||
        ::fstatat(file.place.folder.get(), file.place.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != opened_.st_dev || named.st_ino != opened_.st_ino) {
      continue;
    }
    opened.memory = fresh;
    const std::uintmax_t size = LoadImageFrom(file.fd.get(), path, opened.memory);
    if (size != kImageSize) {
      Refuse(path,
             "holds " + std::string(size > kImageSize ? "more than " : "") +
                 std::to_string(size > kImageSize ? kImageSize : size) + " bytes, not " + std::to_string(kImageSize),
             " ");
    }
    return opened;
  }
  Refuse(path, "the file kept being replaced while it was opened");
}

}  // namespace zelpaq
