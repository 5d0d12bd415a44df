#include "image/ImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace zelpaq {

namespace {

std::string Reason(int error) { return std::strerror(error); }

[[noreturn]] void FailOpen(const std::string& path, int error) {
  throw ImageFileError("Open File " + path + " Error! (" + Reason(error) + ")");
}

[[noreturn]] void FailSave(const std::string& path, int error) {
  throw ImageFileError(" Open File " + path + " Error! (" + Reason(error) + ")");
}

// Closes a descriptor on every path out of a function.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the error close() found (a late write error on NFS).
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

// A name beside the target, so the rename stays on one file system.
std::filesystem::path TempNameFor(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp = target;
  temp.replace_filename("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                        std::to_string(counter++));
  return temp;
}

}  // namespace

std::uintmax_t LoadImageFile(const std::string& path, PagerImage& image) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) FailOpen(path, errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) FailOpen(path, errno);
  if (S_ISDIR(info.st_mode)) FailOpen(path, EISDIR);

  PagerImage read = image;
  std::size_t total = 0;
  while (total < kImageSize) {
    const ssize_t got = ::read(fd.get(), read.data() + total, kImageSize - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      FailOpen(path, errno);
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  image = read;
  // A pipe or device has no size; what was read is all we know of it.
  return S_ISREG(info.st_mode) ? static_cast<std::uintmax_t>(info.st_size) : total;
}

void SaveImageFile(const std::string& path, const PagerImage& image) {
  std::error_code ec;
  std::filesystem::path target(path);
  // Saving over a link replaces the file it points at, not the link.
  if (std::filesystem::is_symlink(target, ec)) {
    target = std::filesystem::weakly_canonical(target, ec);
    if (ec) FailSave(path, ec.value());
  }
  // Only a regular file is replaced: a device or pipe named as the target must
  // never be swapped for a file.
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) FailSave(path, S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
  const std::filesystem::path temp = TempNameFor(target);

  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) FailSave(path, errno);
  int error = 0;
  if (exists) (void)::fchmod(fd.get(), existing.st_mode & 07777);
  if (!WriteAll(fd.get(), image.data(), image.size())) error = errno;
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  const int closeError = fd.close();
  if (error == 0) error = closeError;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    FailSave(path, error);
  }
  // Make the rename itself durable; a failure here loses nothing already saved.
  Fd dir(::open(target.parent_path().empty() ? "." : target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) (void)::fsync(dir.get());
}

}  // namespace zelpaq
