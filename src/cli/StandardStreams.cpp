// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandardStreams.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "Verbs.h"

namespace zelpaq::cli {

PagerImage ReadImageFromStdin() {
  if (::isatty(STDIN_FILENO) != 0) {
    throw Exit{kExitUsage, std::string(kStdinName) + " is a terminal: pipe an image in, or give a file"};
  }
  PagerImage image{};
  std::uint8_t buffer[kImageSize + 1];
  std::size_t length = 0;
  while (length < sizeof buffer) {
    const ssize_t got = ::read(STDIN_FILENO, buffer + length, sizeof buffer - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw Exit{kExitUsage, std::string("cannot read ") + kStdinName + ": " + std::strerror(errno)};
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
  }
  if (length != kImageSize) {
    const std::string size = length > kImageSize ? "more than 128 bytes" : std::to_string(length) + " bytes";
    throw Exit{kExitUsage, std::string(kStdinName) + ": " + size + "; an image has exactly 128"};
  }
  std::copy(buffer, buffer + kImageSize, image.begin());
  return image;
}

void CheckImageToStdout() {
  if (::isatty(STDOUT_FILENO) != 0) {
    throw Exit{kExitUsage, std::string(kStdoutName) +
                               " is a terminal: an image is 128 bytes of binary; "
                               "redirect it to a file or a pipe"};
  }
}

std::string WriteImageToStdout(const PagerImage& image) {
  // Whatever the verb printed before goes first, in its order.
  std::cout.flush();
  std::fflush(stdout);
  struct sigaction ignore {};
  struct sigaction old {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &old);
  std::size_t done = 0;
  int error = 0;
  while (done < image.size()) {
    const ssize_t put = ::write(STDOUT_FILENO, image.data() + done, image.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      error = put < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  ::sigaction(SIGPIPE, &old, nullptr);
  if (error == 0) return "";
  return std::string(std::strerror(error)) + (done > 0 ? " (after " + std::to_string(done) + " of 128 bytes)" : "");
}

}  // namespace zelpaq::cli
