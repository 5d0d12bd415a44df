// SPDX-License-Identifier: GPL-3.0-or-later
// Image files (*.psg): exactly the 128 bytes of the record, no header.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "files/FileLock.h"
#include "files/PathWalk.h"
#include "files/RegularFile.h"
#include "image/PagerImage.h"

namespace zelpaq {

// An image file that could not be opened or saved. what() is the window's
// text, "Open File NAME Error! (reason)" or " Open File NAME Error! (reason)";
// the parts are there for a caller that words it its own way.
class ImageFileError : public std::runtime_error {
 public:
  enum class Action { Open, Save };
  ImageFileError(Action action, std::string path, std::string reason, int error = 0);
  // With a text of its own in place of the window's.
  ImageFileError(Action action, std::string path, std::string reason, const std::string& text);
  Action action() const { return action_; }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }
  int error() const { return error_; }  // the errno the reason stands for, or 0

 private:
  Action action_;
  std::string path_;
  std::string reason_;
  int error_ = 0;
};

// Reads up to 128 bytes from the start of the file over `image` (a short file
// leaves the rest of the image as it was). Returns the file's length so the
// caller can refuse or warn about a file that is not 128 bytes long: a file
// that says it is shorter but goes on (as /proc files do) counts as 129.
// Only a regular file is read; a FIFO or device is refused without waiting.
// Throws ImageFileError (Open).
std::uintmax_t LoadImageFile(const std::string& path, PagerImage& image);
// The same from a regular file already open, read from where it stands;
// `path` names it in messages.
std::uintmax_t LoadImageFrom(int fd, const std::string& path, PagerImage& image);

// A save in two steps, so that a target that cannot be written is found
// before the work that makes the record (a pager read): the constructor
// checks the target, creates the temporary file and takes the 128 bytes
// from the file system (a full disk fails here), commit() writes.
//
// The target is reached one folder at a time (files/PathWalk.h): links are
// followed only as files/ForeignFiles.h allows, and an existing target is
// opened in its folder without following a link, then judged and locked
// (exclusively: another program using it refuses the save with
// FileInUseError) through that descriptor. The record goes to a temporary
// file created exclusively in the same folder, with the target's mode in the
// open call itself (never wider, not even for a moment), given the target's
// owner and group, synced, then renamed over the target within that folder:
// a failed save leaves the old file as it was. A target with other hard
// links, one in a folder the user may not write, or one whose owner or group
// the user cannot give to a new file, is written in place instead, through
// the descriptor judged. A FIFO, device or folder is refused, and so is a
// file the user may not write (as the shell's `>` refuses it).
//
// Temporaries that earlier saves of this user left in the folder (a program
// killed mid-save) are removed first: those not locked by a save under way
// and older than this program's start.
class ImageFileSave {
 public:
  enum class Target {
    Any,  // replace a file that is there, or make one
    New,  // only make one: the commit fails with EEXIST when a file is there
          // by then, so that of two saves started together one alone makes it
  };
  // Throws ImageFileError (Save), FileInUseError.
  explicit ImageFileSave(std::string path, Target kind = Target::Any);
  // Removes the temporary file unless the save was committed.
  ~ImageFileSave();
  ImageFileSave(const ImageFileSave&) = delete;
  ImageFileSave& operator=(const ImageFileSave&) = delete;

  // Writes exactly 128 bytes. Throws ImageFileError (Save); once it has,
  // the save is over (nothing is left behind but the old file).
  void commit(const PagerImage& image);

  // Target::New: a lock on the file the commit puts in place, held from
  // before it has its name, so that no other program can take the new file
  // first. Throws FileError when it cannot be taken.
  FileLock lockNewFile();

  const std::string& path() const { return path_; }
  bool inPlace() const { return inPlace_; }
  // The temporary file while there is one (empty when written in place).
  std::filesystem::path temporary() const;

 private:
  UniqueFd openTarget(struct stat& info);
  bool makeTemporary(const struct stat* existing);
  [[noreturn]] void fail(int error, const std::string& note = "");
  [[noreturn]] void refuse(const std::string& reason);
  void discard();

  std::string path_;  // as given, for messages
  Target target_;
  PlacedName place_;  // the target's folder, and its name there
  FileLock lock_;     // the target's, when there is one
  UniqueFd fd_;       // the temporary file, or the target itself when in place
  std::string temp_;  // the temporary file's name in the target's folder
  bool inPlace_ = false;
  bool done_ = false;
  bool replaces_ = false;    // a new file goes over an existing target
  struct stat replaced_ {};  // that target, whose lock goes over to the new file
};

// ImageFileSave(path).commit(image).
void SaveImageFile(const std::string& path, const PagerImage& image);

// Takes an image file for a command before it reads or saves it, as both
// programs do: a path through a link another user could have laid is refused
// (files/ForeignFiles.h), and the file is locked, Shared to read it,
// Exclusive to save it, so that a second program refuses it at once instead
// of losing a change. A file that does not exist yet has nothing to lock.
// Keep the lock until the command is done with the file. Throws FileError
// (a link refused), FileInUseError.
FileLock ClaimImageFile(const std::string& path, LockMode mode);

}  // namespace zelpaq
