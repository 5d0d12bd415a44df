// SPDX-License-Identifier: GPL-3.0-or-later
// Files as the command line takes them: whole images, saves checked before
// the work that needs them, and no output over a file the command also uses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "files/FileLock.h"
#include "image/ImageFile.h"
#include "image/PagerImage.h"

namespace zelpaq::cli {

// Loads a file that must be a whole image, exactly 128 bytes; anything else
// ends the verb with an Exit (code 2) naming the file, after `option` when
// one is given ("--base: cannot open x.psg: No such file or directory").
// `-` is standard input, for the verbs that take it (see StandardStreams.h).
PagerImage LoadWholeImage(const std::string& path, const std::string& option = "");

// Where a verb's image goes: a file, saved atomically, or standard output
// for `-`. Made before the work whose result goes there, so that a target
// that cannot take it ends the verb first: a file that cannot be saved
// throws ImageFileError (exit code 2), a terminal as standard output Exit (2).
class ImageSave {
 public:
  explicit ImageSave(const std::string& path);
  // Writes the whole image. Throws ImageFileError for a file, Exit (exit
  // code 1) for standard output.
  void commit(const PagerImage& image);

 private:
  std::unique_ptr<ImageFileSave> file_;  // none for standard output
};

// ImageSave(path).commit(image).
void SaveWholeImage(const std::string& path, const PagerImage& image);

std::unique_ptr<ImageSave> PrepareSave(const std::string& path);

// The image's bytes as 256 hexadecimal digits (`xxd -r -p` turns them back).
std::string HexBytes(const PagerImage& image);

// Saves a record read from a pager. When that fails, says so and where the
// record was kept instead (a file in the temporary folder, or failing that
// the bytes in hex on stderr), and returns false: pager work is not lost.
bool SaveReadRecord(ImageSave& save, const PagerImage& record);

// The command line's words for a file error: "cannot open NAME: reason" or
// "cannot save NAME: reason" (never the window's "Open File NAME Error!").
std::string FileErrorMessage(const ImageFileError& error);

// How a command uses a file it is given.
enum class FileRole {
  ImageIn,   // an image, read whole before anything is written
  ImageOut,  // an image, replaced whole at the end
  Output,    // written as the work goes on (a trace, a log)
  Updated,   // read and written (the virtual pager's memory)
};

struct FileUse {
  std::string option;  // as the user gave it: "FILE", "--trace", "--port memory="
  std::string path;    // empty: not given; `-` for an image: a standard stream
  FileRole role;
};

// Refuses, with exit code 2 and a message naming both options, two uses of
// one file (through links too) where one of them writes: an output must
// never overwrite another file the command uses. The one overlap allowed is
// an image read whole and then replaced by the image the command makes.
// Call before anything is opened for writing.
void RefuseOverlaps(const std::vector<FileUse>& uses);

// Claims an image file for the verb, before it is read or written, with
// ClaimImageFile (image/ImageFile.h), as the window does: exit code 2 for a
// link another user could have laid, or when another program uses it. Keep the lock until the verb is done with the
// file; a file that does not exist yet, or `-`, has nothing to lock.
FileLock UseImageFile(const std::string& path, LockMode mode);

}  // namespace zelpaq::cli
