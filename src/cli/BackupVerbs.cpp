// SPDX-License-Identifier: GPL-3.0-or-later
// backups: the pager records kept after each read, for getting a pager's old
// record back (write one of the files listed into it).
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "Numbers.h"
#include "Verbs.h"
#include "backups/BackupStore.h"

namespace zelpaq::cli {

void AddBackupVerbs(CLI::App& app, int& exitCode) {
  auto* verb = app.add_subcommand(
      "backups", "List the pager records kept after each read, oldest first: time (UTC), ID1, layout, file");
  auto id1 = std::make_shared<std::optional<std::uint32_t>>();
  auto json = std::make_shared<bool>(false);
  verb->add_option_function<std::string>(
          "--id1",
          [id1](const std::string& text) {
            *id1 = static_cast<std::uint32_t>(ParseNumber("--id1", text, 0, 0x1FFFFF));
          },
          "only the records of this ID1 (0-2097151)")
      ->type_name("N");
  verb->add_flag("--json", *json,
                 "One JSON object: \"folder\" and \"backups\", each with time, id1, layout (current or legacy) "
                 "and file");
  verb->footer(
      "The records are kept in $XDG_STATE_HOME/zelpaq/backups (else ~/.local/state/zelpaq/backups): "
      "the newest 1000, and the newest of each ID1 however old.");
  verb->callback([&exitCode, id1, json] {
    const BackupStore store(BackupStore::DefaultFolder());
    if (store.folder().empty()) throw Exit{kExitFailed, "backups: no home folder is known (set HOME)"};
    const auto entries = store.list(*id1);
    if (*json) {
      nlohmann::ordered_json list = nlohmann::ordered_json::array();
      for (const BackupEntry& entry : entries) {
        list.push_back({{"time", BackupTimeText(entry.time)},
                        {"id1", entry.id1},
                        {"layout", LayoutWord(entry.layout)},
                        {"file", entry.path.string()}});
      }
      const nlohmann::ordered_json out = {{"folder", store.folder().string()}, {"backups", list}};
      std::cout << out.dump(2) << "\n";
    } else {
      for (const BackupEntry& entry : entries) {
        std::printf("%s  %07u  %-7s  %s\n", BackupTimeText(entry.time).c_str(), static_cast<unsigned>(entry.id1),
                    LayoutWord(entry.layout), entry.path.c_str());
      }
      if (entries.empty()) std::fprintf(stderr, "zelpaq-cli: no records kept in %s\n", store.folder().c_str());
    }
    exitCode = kExitOk;
  });
}

}  // namespace zelpaq::cli
