// SPDX-License-Identifier: GPL-3.0-or-later
// `-` in place of an image file: standard input for an image read, standard
// output for an image written. Only the verbs that say so take it; elsewhere
// `-` is a file of that name.
#pragma once

#include <string>

#include "image/PagerImage.h"

namespace zelpaq::cli {

inline bool IsStandardStream(const std::string& path) { return path == "-"; }

// The words for `-` in messages: "standard input" / "standard output".
inline constexpr const char* kStdinName = "standard input";
inline constexpr const char* kStdoutName = "standard output";

// Reads an image from standard input: exactly 128 bytes, then its end (one
// byte more is read to refuse a longer input). A terminal is refused rather
// than waited on. Throws Exit (exit code 2) naming standard input.
PagerImage ReadImageFromStdin();

// Refuses (Exit, code 2) an image to standard output when that is a
// terminal, before the work that makes the image.
void CheckImageToStdout();

// Writes the 128 bytes to standard output, whole, through short writes and
// signals; a closed pipe is an error here (EPIPE), not a signal that ends the
// program. Returns "" or why the image did not get there whole.
std::string WriteImageToStdout(const PagerImage& image);

}  // namespace zelpaq::cli
