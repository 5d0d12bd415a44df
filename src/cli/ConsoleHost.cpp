// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleHost.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace zelpaq::cli {

namespace {

constexpr int kBarWidth = 30;

// The columns a line may take: one less than the terminal has, since a line
// that reaches the last column wraps on many terminals, and "\r" would then
// redraw only its last part. Where the terminal does not tell (a serial
// line, some emulators), $COLUMNS, else 80.
std::size_t Columns(std::FILE* stream) {
  winsize size{};
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col > 1 ? size.ws_col - 1U : 1U;
  }
  if (const char* columns = std::getenv("COLUMNS")) {
    std::size_t value = 0;
    const char* end = columns + std::strlen(columns);
    const auto [ptr, ec] = std::from_chars(columns, end, value);
    if (ec == std::errc() && ptr == end && value > 1) return value - 1;
  }
  return 79;
}

bool DumbTerminal() {
  const char* term = std::getenv("TERM");
  return term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string line;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!line.empty()) line += " | ";
    line += part;
  }
  return line;
}

}  // namespace

ConsoleHost::ConsoleHost(std::FILE* stream, bool terminal)
    : stream_(stream), terminal_(terminal), dumb_(DumbTerminal()) {}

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

void ConsoleHost::setCounts(std::vector<std::string> counts) {
  counts_ = std::move(counts);
  draw();
}

void ConsoleHost::setNote(std::string note) {
  if (note == note_) return;
  note_ = std::move(note);
  draw();
}

std::string ConsoleHost::fitted(std::size_t width) const {
  if (counts_.empty()) {
    const int filled = maximum_ > 0 ? position_ * kBarWidth / maximum_ : 0;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, "] %3d/%-3d ", position_, maximum_);
    std::string line = "[" + bar + numbers + status_;
    line.resize(std::min(line.size(), width));
    return line;
  }
  // What the operator needs most stays longest: the counts (the next ID
  // first in their shortest wording), then the pause, then the pass's text.
  for (const std::vector<std::string>& with :
       {std::vector<std::string>{note_, status_}, std::vector<std::string>{note_}, std::vector<std::string>{}}) {
    for (const std::string& counts : counts_) {
      std::vector<std::string> parts{counts};
      parts.insert(parts.end(), with.begin(), with.end());
      std::string line = Joined(parts);
      if (line.size() <= width) return line;
    }
  }
  std::string line = counts_.back();
  line.resize(std::min(line.size(), width));
  return line;
}

void ConsoleHost::draw() {
  if (!terminal_ || verbose_) return;
  const std::string line = fitted(Columns(stream_));
  erase();
  std::fputs(line.c_str(), stream_);
  std::fflush(stream_);
  drawnLength_ = line.size();
  drawn_ = true;
}

// Back to the start of the line, with nothing of the last line left on it.
void ConsoleHost::erase() {
  if (!dumb_) {
    std::fputs("\r\033[K", stream_);
    return;
  }
  std::fputc('\r', stream_);
  if (drawn_ && drawnLength_ > 0) {
    std::fputs(std::string(drawnLength_, ' ').c_str(), stream_);
    std::fputc('\r', stream_);
  }
}

void ConsoleHost::clear() {
  if (!drawn_) return;
  erase();
  std::fflush(stream_);
  drawn_ = false;
  drawnLength_ = 0;
}

}  // namespace zelpaq::cli
