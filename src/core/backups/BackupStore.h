// SPDX-License-Identifier: GPL-3.0-or-later
// Every record read from a pager is kept, so that the old record of a pager
// written by mistake can be had back: one image file per read in a private
// folder of the user's state ($XDG_STATE_HOME/zelpaq/backups, else
// ~/.local/state/zelpaq/backups), named as backups/BackupName.h says.
//
// Keeping never fails the read it follows: what goes wrong comes back as a
// warning. Each record is written to a temporary file first and given its
// name only when it is whole (files/TemporaryFile.h), never over another
// file's. After each record kept, old ones go: the newest kKeepNewest stay,
// and so does the newest of each ID1, however old.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backups/BackupName.h"
#include "image/PagerImage.h"

namespace zelpaq {

inline constexpr std::size_t kKeepNewest = 1000;

struct BackupEntry {
  BackupTime time{};  // of the read, to the second
  std::uint32_t id1 = 0;
  Layout layout = Layout::Current;  // the layout the pager keeps its record in
  std::filesystem::path path;       // an image file: open it as any other
};

// How keeping a record went: the file it went to, or why there is none.
struct BackupKept {
  std::filesystem::path path;  // empty when nothing was kept
  std::string warning;         // empty when it was kept
  bool kept() const { return !path.empty(); }
};

class BackupStore {
 public:
  // The folder is made (0700) when a record is first kept, not before.
  explicit BackupStore(std::filesystem::path folder, std::size_t keepNewest = kKeepNewest);

  // $XDG_STATE_HOME/zelpaq/backups when XDG_STATE_HOME is an absolute path,
  // else $HOME/.local/state/zelpaq/backups (the home folder of the user's
  // account when HOME is not set). Empty when neither is known.
  static std::filesystem::path DefaultFolder();

  const std::filesystem::path& folder() const { return folder_; }

  // Keeps `record` (the current layout, as a read hands it back) of a pager
  // that keeps `layout`, read at `when`, in a new file of mode 0600, then
  // prunes. Never throws: a folder that cannot be made or written, a full
  // disk, ... give a warning naming the folder and the reason.
  BackupKept keep(const PagerImage& record, Layout layout, std::chrono::system_clock::time_point when) const;

  // The records kept, oldest first, only those of `id1` when given. Only the
  // regular files named as this program names them count (no link, nothing
  // else that lies there). A folder that is not there yet holds none.
  // Throws FileError when the folder cannot be read.
  std::vector<BackupEntry> list(std::optional<std::uint32_t> id1 = std::nullopt) const;

  // Removes what the rule lets go (see above); returns how many went. Keep
  // calls it; a failure to remove one leaves it for the next time.
  std::size_t prune() const;

 private:
  std::filesystem::path folder_;
  std::size_t keepNewest_;
};

// Keeps `record` of a pager that keeps `layout`, read now, in the user's own
// backup folder (BackupStore::DefaultFolder()): what every read does.
BackupKept KeepInUsersBackups(const PagerImage& record, Layout layout);

}  // namespace zelpaq
