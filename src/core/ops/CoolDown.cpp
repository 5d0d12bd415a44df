// SPDX-License-Identifier: GPL-3.0-or-later
#include "ops/CoolDown.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace zelpaq {
namespace fs = std::filesystem;

namespace {

// No rest is longer; a record that says otherwise is not one of ours.
constexpr Nanos kLongestRest = std::chrono::seconds(60);

// "0x378" -> "port-0x378"; characters a file name should not hold become '_'.
std::string StateFileName(const std::string& port) {
  std::string name = "port-";
  for (const char c : port) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    name += plain ? c : '_';
  }
  return name;
}

// "END LENGTH\n" in nanoseconds on the shared clock.
bool ParseRecord(std::string_view text, long long& end, long long& length) {
  const std::string copy(text);
  char* rest = nullptr;
  errno = 0;
  end = std::strtoll(copy.c_str(), &rest, 10);
  if (rest == copy.c_str() || errno != 0) return false;
  const char* second = rest;
  length = std::strtoll(second, &rest, 10);
  if (rest == second || errno != 0) return false;
  return *rest == '\n' && rest[1] == '\0';
}

}  // namespace

CoolDownLog::CoolDownLog(const fs::path& folder, Now now) : now_(std::move(now)) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0) {
    ::close(fd);
    return;
  }
  dir_ = fd;
}

CoolDownLog::~CoolDownLog() {
  if (dir_ >= 0) ::close(dir_);
}

Nanos CoolDownLog::remaining(const std::string& port) const {
  if (dir_ < 0) return Nanos(0);
  const int fd = ::openat(dir_, StateFileName(port).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Nanos(0);
  struct stat st {};
  char buffer[64];
  ssize_t size = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
    size = ::read(fd, buffer, sizeof buffer - 1);
  }
  ::close(fd);
  if (size <= 0) return Nanos(0);
  buffer[size] = '\0';
  long long end = 0;
  long long length = 0;
  if (!ParseRecord(std::string_view(buffer, static_cast<std::size_t>(size)), end, length)) return Nanos(0);
  const Nanos left = Nanos(end) - now_();
  if (left <= Nanos(0) || left > Nanos(length) || Nanos(length) > kLongestRest) return Nanos(0);
  return left;
}

void CoolDownLog::rest(const std::string& port, Nanos length) {
  if (dir_ < 0 || length <= Nanos(0)) return;
  const std::string name = StateFileName(port);
  static std::atomic<unsigned> counter{0};
  const std::string temporary = "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  const int fd = ::openat(dir_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string record = std::to_string((now_() + length).count()) + " " + std::to_string(length.count()) + "\n";
  const bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
  const bool closed = ::close(fd) == 0;
  // The rename replaces the old record whole (a symbolic link in its place
  // included, without following it).
  if (!written || !closed || ::renameat(dir_, temporary.c_str(), dir_, name.c_str()) != 0) {
    ::unlinkat(dir_, temporary.c_str(), 0);
  }
}

fs::path CoolDownLog::DefaultFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && fs::path(runtime).is_absolute()) return fs::path(runtime) / "zelpaq";
  return fs::path("/tmp") / ("zelpaq-" + std::to_string(::geteuid()));
}

Nanos CoolDownLog::BootTime() {
  timespec ts{};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  return std::chrono::seconds(ts.tv_sec) + Nanos(ts.tv_nsec);
}

Nanos WaitOutCoolDown(LPort& link, const CoolDownLog& log, const std::string& port) {
  const Nanos left = log.remaining(port);
  if (left <= Nanos(0)) return Nanos(0);
  const Nanos unit = UnitsToNanos(1);
  const auto units = static_cast<int>((left.count() + unit.count() - 1) / unit.count());
  const Nanos start = link.clock().now();
  link.Delay(units);
  return link.clock().now() - start;
}

}  // namespace zelpaq
