// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleHost.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace zelpaq::cli {

namespace {

constexpr int kBarWidth = 30;

// A line longer than the terminal would wrap, and "\r" would then redraw only
// its last part.
std::size_t Columns(std::FILE* stream) {
  winsize size{};
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col - 1U;
  return 79;
}

}  // namespace

ConsoleHost::ConsoleHost(std::FILE* stream, bool terminal) : stream_(stream), terminal_(terminal) {}

ConsoleHost::~ConsoleHost() { clear(); }

void ConsoleHost::ProgressReset(int maximum) {
  maximum_ = maximum;
  position_ = 0;
  draw();
}

void ConsoleHost::ProgressStep() {
  ++position_;
  // The counts line does not show the position: redraw only when it changes.
  if (counts_.empty()) draw();
}

void ConsoleHost::ShowStatus(const char* text) {
  if (verbose_ && status_ != text) {
    clear();
    std::fprintf(stream_, "[%3d/%-3d] %s\n", position_, maximum_, text);
    std::fflush(stream_);
  }
  status_ = text;
  draw();
}

void ConsoleHost::setCounts(std::string counts) {
  counts_ = std::move(counts);
  draw();
}

void ConsoleHost::draw() {
  if (!terminal_ || verbose_) return;
  std::string line;
  if (counts_.empty()) {
    const int filled = maximum_ > 0 ? position_ * kBarWidth / maximum_ : 0;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, "] %3d/%-3d ", position_, maximum_);
    line = "[" + bar + numbers + status_;
  } else {
    line = counts_ + (status_.empty() ? "" : " | " + status_);
  }
  line.resize(std::min(line.size(), Columns(stream_)));
  std::fprintf(stream_, "\r\033[K%s", line.c_str());
  std::fflush(stream_);
  drawn_ = true;
}

void ConsoleHost::clear() {
  if (!drawn_) return;
  std::fputs("\r\033[K", stream_);
  std::fflush(stream_);
  drawn_ = false;
}

}  // namespace zelpaq::cli
