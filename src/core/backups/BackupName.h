// SPDX-License-Identifier: GPL-3.0-or-later
// The names of kept pager records: "YYYYMMDD-HHMMSS-IIIIIII-LAYOUT.psg", the
// time of the read in UTC, ID1 in seven digits and the layout the pager keeps
// its record in ("current" or "legacy"); a second record of the same second
// and ID1 takes "-2" before ".psg", a third "-3", and so on. The file itself
// is a plain image file (always the current layout, no header), so what the
// pager told about itself that the record cannot hold goes in the name: it
// stays with the file when it is copied, and needs no second file that could
// be lost or left half-written.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "image/PagerImage.h"

namespace zelpaq {

using BackupTime = std::chrono::sys_seconds;

struct BackupName {
  BackupTime time{};
  std::uint32_t id1 = 0;  // 0 to 2097151
  Layout layout = Layout::Current;
  int sequence = 1;  // 1 for the first of its second and ID1, then 2, 3, ...

  std::string text() const;
  // Oldest first; of one second, in the order the records were kept.
  bool operator<(const BackupName& other) const;
};

// The name's parts, or none for a name this program does not give.
std::optional<BackupName> ParseBackupName(const std::string& name);

// "current" or "legacy".
const char* LayoutWord(Layout layout);
// "2026-12-13T20:45:01Z".
std::string BackupTimeText(BackupTime time);

}  // namespace zelpaq
