// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeptRecords.h"

#include <cstdio>

#include "Reporting.h"
#include "backups/BackupStore.h"

namespace zelpaq::cli {

namespace {

constexpr const char* kNoBackupHelp = "do not keep the record read in the backup folder (see `zelpaq-cli backups`)";

}  // namespace

void AddNoBackupOption(CLI::App* verb, bool& noBackup) { verb->add_flag("--no-backup", noBackup, kNoBackupHelp); }

void AddBackupFirstOption(CLI::App* verb, bool& backupFirst) {
  verb->add_flag("--backup-first", backupFirst,
                 "read the pager first and keep its record in the backup folder; nothing is written when that "
                 "read fails or the record cannot be kept");
}

std::optional<std::filesystem::path> KeepRecordRead(const PagerRecord& record, bool off) {
  JsonOutcome* json = JsonOutcome::Active();
  if (json != nullptr) json->details()["backup"] = nullptr;
  if (off) return std::nullopt;
  const BackupKept kept = KeepInUsersBackups(record.image, record.layout);
  if (!kept.kept()) {
    std::fprintf(stderr, "zelpaq-cli: warning: %s\n", kept.warning.c_str());
    return std::nullopt;
  }
  if (json != nullptr) json->details()["backup"] = kept.path.string();
  return kept.path;
}

std::optional<std::filesystem::path> KeepRecordBeforeWrite(const PagerRecord& record, std::string& why) {
  const BackupKept kept = KeepInUsersBackups(record.image, record.layout);
  why = kept.warning;
  if (!kept.kept()) return std::nullopt;
  return kept.path;
}

}  // namespace zelpaq::cli
