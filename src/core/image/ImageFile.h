// SPDX-License-Identifier: GPL-3.0-or-later
// Image files (*.psg): exactly the 128 bytes of the record, no header.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "files/RegularFile.h"
#include "image/PagerImage.h"

namespace zelpaq {

// An image file that could not be opened or saved. what() is the window's
// text, "Open File NAME Error! (reason)" or " Open File NAME Error! (reason)";
// the parts are there for a caller that words it its own way.
class ImageFileError : public std::runtime_error {
 public:
  enum class Action { Open, Save };
  ImageFileError(Action action, std::string path, std::string reason);
  // With a text of its own in place of the window's.
  ImageFileError(Action action, std::string path, std::string reason, const std::string& text);
  Action action() const { return action_; }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  Action action_;
  std::string path_;
  std::string reason_;
};

// Reads up to 128 bytes from the start of the file over `image` (a short file
// leaves the rest of the image as it was). Returns the file's length so the
// caller can refuse or warn about a file that is not 128 bytes long: a file
// that says it is shorter but goes on (as /proc files do) counts as 129.
// Only a regular file is read; a FIFO or device is refused without waiting.
// Throws ImageFileError (Open).
std::uintmax_t LoadImageFile(const std::string& path, PagerImage& image);

// A save in two steps, so that a target that cannot be written is found
// before the work that makes the record (a pager read): the constructor
// checks the target, creates the temporary file and takes the 128 bytes
// from the file system (a full disk fails here), commit() writes.
//
// The record goes to a temporary file beside the target, created with the
// target's mode in the open call itself (never wider, not even for a
// moment), given the target's owner and group, synced, then renamed over the
// target: a failed save leaves the old file as it was. A target with other
// hard links, one in a folder the user may not write, or one whose owner or
// group the user cannot give to a new file, is written in place instead.
// Links to the target are followed; a FIFO, device or folder is refused, and
// so is a file the user may not write (as the shell's `>` refuses it).
class ImageFileSave {
 public:
  // Throws ImageFileError (Save).
  explicit ImageFileSave(std::string path);
  // Removes the temporary file unless the save was committed.
  ~ImageFileSave();
  ImageFileSave(const ImageFileSave&) = delete;
  ImageFileSave& operator=(const ImageFileSave&) = delete;

  // Writes exactly 128 bytes. Throws ImageFileError (Save); once it has,
  // the save is over (nothing is left behind but the old file).
  void commit(const PagerImage& image);

  const std::string& path() const { return path_; }
  bool inPlace() const { return inPlace_; }
  // The temporary file while there is one (empty when written in place).
  const std::filesystem::path& temporary() const { return temp_; }

 private:
  [[noreturn]] void fail(int error, const std::string& note = "");
  void discard();

  std::string path_;              // as given, for messages
  std::filesystem::path target_;  // links followed
  UniqueFd fd_;                   // the temporary file, or the target itself when in place
  std::filesystem::path temp_;
  bool inPlace_ = false;
  bool done_ = false;
  bool replaces_ = false;  // a new file goes over an existing target
  struct stat replaced_ {};  // that target, whose lock goes over to the new file
};

// ImageFileSave(path).commit(image).
void SaveImageFile(const std::string& path, const PagerImage& image);

}  // namespace zelpaq
