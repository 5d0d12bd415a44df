#include "ConsoleHost.h"

#include <cstdio>

namespace zelpaq::cli {

namespace {
constexpr int kBarWidth = 30;
}

ConsoleHost::ConsoleHost(bool terminal) : terminal_(terminal) {}

ConsoleHost::~ConsoleHost() { clear(); }

void ConsoleHost::ProgressReset(int maximum) {
  maximum_ = maximum;
  position_ = 0;
  draw();
}

void ConsoleHost::ProgressStep() {
  ++position_;
  draw();
}

void ConsoleHost::ShowStatus(const char* text) {
  status_ = text;
  draw();
}

void ConsoleHost::draw() {
  if (!terminal_) return;
  const int filled = maximum_ > 0 ? position_ * kBarWidth / maximum_ : 0;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kBarWidth, '.');
  std::fprintf(stderr, "\r\033[K[%s] %3d/%-3d %s", bar.c_str(), position_, maximum_, status_.c_str());
  std::fflush(stderr);
  drawn_ = true;
}

void ConsoleHost::clear() {
  if (!drawn_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace zelpaq::cli
