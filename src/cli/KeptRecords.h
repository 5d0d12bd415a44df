// SPDX-License-Identifier: GPL-3.0-or-later
// The pager verbs' side of the records kept after each read
// (backups/BackupStore.h): the options that turn keeping off or ask for a
// read before a write, and keeping a record read with a warning, never a
// failure, when it cannot be kept.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>

#include "ops/PagerOperations.h"

namespace zelpaq::cli {

// --no-backup on a verb that reads a pager.
void AddNoBackupOption(CLI::App* verb, bool& noBackup);
// --backup-first on a verb that writes one.
void AddBackupFirstOption(CLI::App* verb, bool& backupFirst);

// Keeps `record` in the user's backup folder unless `off`. Returns the file
// it went to; when it cannot be kept, says why on stderr as a warning and
// returns none. Under --json the object's "backup" is the file, or null.
std::optional<std::filesystem::path> KeepRecordRead(const PagerRecord& record, bool off);

// For the read before each write of a production run: keeps `record` and
// returns the file it went to, or none with the reason in `why` (the run
// ends on it, so nothing is printed here).
std::optional<std::filesystem::path> KeepRecordBeforeWrite(const PagerRecord& record, std::string& why);

}  // namespace zelpaq::cli
