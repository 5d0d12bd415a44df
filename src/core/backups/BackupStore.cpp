// SPDX-License-Identifier: GPL-3.0-or-later
#include "backups/BackupStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <set>
#include <utility>

#include "files/PrivateFolder.h"
#include "files/RegularFile.h"
#include "files/TemporaryFile.h"

namespace zelpaq {

namespace fs = std::filesystem;

namespace {

// More records of one second and ID1 than this is a clock gone wrong; the
// record is then not kept rather than searched for a free name for ever.
constexpr int kMostOfOneSecond = 999;

struct Found {
  BackupName name;
  std::string file;
};

// The records in the folder, oldest first: this user's regular files named
// as the store names them.
std::vector<Found> Records(const PlacedName& at, const std::string& shown) {
  UniqueFd folder = OpenFolderForReading(at);
  DIR* dir = folder ? ::fdopendir(folder.get()) : nullptr;
  if (dir == nullptr) throw FileError(shown, errno);
  (void)folder.release();
  std::vector<Found> found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string file = entry->d_name;
    const auto name = ParseBackupName(file);
    if (!name) continue;
    struct stat info {};
    if (::fstatat(at.folder.get(), file.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    found.push_back({*name, file});
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
  return found;
}

std::string Reason(const std::exception& error) {
  if (const auto* file = dynamic_cast<const FileError*>(&error)) return file->reason();
  return error.what();
}

// Writes all of `record` and makes it last; 0 or the error.
int WriteWhole(const UniqueFd& fd, const PagerImage& record) {
  if (WriteAllAt(fd.get(), record.data(), record.size(), 0) != record.size()) return errno;
  return ::fsync(fd.get()) == 0 ? 0 : errno;
}

}  // namespace

BackupStore::BackupStore(fs::path folder, std::size_t keepNewest)
    : folder_(std::move(folder)), keepNewest_(keepNewest) {}

fs::path BackupStore::DefaultFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && fs::path(state).is_absolute()) return fs::path(state) / "zelpaq" / "backups";
  fs::path home;
  if (const char* env = std::getenv("HOME"); env != nullptr && fs::path(env).is_absolute()) {
    home = env;
  } else if (const passwd* account = ::getpwuid(::geteuid()); account != nullptr && account->pw_dir != nullptr) {
    home = account->pw_dir;
  }
  if (home.empty() || !home.is_absolute()) return {};
  return home / ".local" / "state" / "zelpaq" / "backups";
}

BackupKept BackupStore::keep(const PagerImage& record, Layout layout,
                             std::chrono::system_clock::time_point when) const {
  const std::string shown = folder_.string();
  const auto warning = [&](const std::string& reason) {
    return BackupKept{{},
                      "the record read was not kept in " + (shown.empty() ? "a backup folder" : shown) + ": " + reason};
  };
  if (folder_.empty()) return warning("no home folder is known");
  try {
    const PlacedName at = OpenPrivateFolder(shown);
    RemoveLeftovers(at);
    UniqueFd fd;
    std::string temporary;
    if (const int error = MakeTemporary(at.folder.get(), 0600, fd, temporary); error != 0) {
      return warning(std::strerror(error));
    }
    const auto fail = [&](int error) {
      (void)::unlinkat(at.folder.get(), temporary.c_str(), 0);
      return warning(std::strerror(error));
    };
    if (const int error = WriteWhole(fd, record); error != 0) return fail(error);
    if (const int error = fd.close(); error != 0) return fail(error);

    BackupName name;
    name.time = std::chrono::floor<std::chrono::seconds>(when);
    name.id1 = ReadId(record.data(), 0);
    name.layout = layout;
    int error = EEXIST;
    for (; error == EEXIST && name.sequence <= kMostOfOneSecond; ++name.sequence) {
      error = PutInPlaceIfFree(at.folder.get(), temporary, name.text());
      if (error == 0) break;
    }
    if (error != 0) return fail(error);
    if (const UniqueFd folder = OpenFolderForReading(at); folder) (void)::fsync(folder.get());
    const fs::path kept = folder_ / name.text();
    try {
      (void)prune();
    } catch (const std::exception&) {
      // Whatever stayed goes next time; the record is kept.
    }
    return {kept, {}};
  } catch (const std::exception& error) {
    return warning(Reason(error));
  }
}

std::vector<BackupEntry> BackupStore::list(std::optional<std::uint32_t> id1) const {
  if (folder_.empty()) return {};
  PlacedName at;
  try {
    at = FindPrivateFolder(folder_.string());
  } catch (const FileError& error) {
    if (error.error() == ENOENT) return {};
    throw;
  }
  std::vector<BackupEntry> entries;
  for (const Found& found : Records(at, folder_.string())) {
    if (id1 && found.name.id1 != *id1) continue;
    entries.push_back({found.name.time, found.name.id1, found.name.layout, folder_ / found.file});
  }
  return entries;
}

std::size_t BackupStore::prune() const {
  const PlacedName at = FindPrivateFolder(folder_.string());
  std::vector<Found> found = Records(at, folder_.string());
  std::set<std::uint32_t> seen;  // the ID1s whose newest has been passed
  std::size_t kept = 0;
  std::size_t removed = 0;
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    const bool newestOfItsId = seen.insert(it->name.id1).second;
    if (kept < keepNewest_ || newestOfItsId) {
      ++kept;
      continue;
    }
    if (::unlinkat(at.folder.get(), it->file.c_str(), 0) == 0) ++removed;
  }
  return removed;
}

BackupKept KeepInUsersBackups(const PagerImage& record, Layout layout) {
  return BackupStore(BackupStore::DefaultFolder()).keep(record, layout, std::chrono::system_clock::now());
}

}  // namespace zelpaq
