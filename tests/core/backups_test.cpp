// SPDX-License-Identifier: GPL-3.0-or-later
// The pager records kept after each read: their names, their files (private,
// whole, never over another) and the rule by which old ones go.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "backups/BackupStore.h"
#include "temp_dir_test.h"

namespace zelpaq::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::sys_days;
using namespace std::chrono_literals;

// 2026-12-13 20:45:01 UTC.
const BackupTime kWhen = sys_days{std::chrono::year(2026) / 12 / 13} + 20h + 45min + 1s;

PagerImage RecordOf(std::uint32_t id1, std::uint8_t fill = 0x5A) {
  PagerImage image{};
  image.fill(fill);
  WriteId(image, 0, id1);
  return image;
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(BackupName, IsTheTimeInUtcId1AndLayoutAndReadsBack) {
  struct Case {
    BackupName name;
    const char* text;
  };
  const Case cases[] = {
      {{kWhen, 12345, Layout::Current, 1}, "20261213-204501-0012345-current.psg"},
      {{kWhen, 2097151, Layout::Legacy, 1}, "20261213-204501-2097151-legacy.psg"},
      {{kWhen, 0, Layout::Current, 2}, "20261213-204501-0000000-current-2.psg"},
      {{kWhen + 3h + 14min + 59s, 7, Layout::Legacy, 12}, "20261214-000000-0000007-legacy-12.psg"},
      {{sys_days{std::chrono::year(2028) / 2 / 29}, 1, Layout::Current, 1}, "20280229-000000-0000001-current.psg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.name.text(), c.text);
    const auto parsed = ParseBackupName(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->time, c.name.time) << c.text;
    EXPECT_EQ(parsed->id1, c.name.id1) << c.text;
    EXPECT_EQ(parsed->layout, c.name.layout) << c.text;
    EXPECT_EQ(parsed->sequence, c.name.sequence) << c.text;
  }
  EXPECT_EQ(BackupTimeText(kWhen), "2026-12-13T20:45:01Z");
}

TEST(BackupName, RefusesNamesItDoesNotGive) {
  for (const char* name : {"20261213-204501-0012345-current.PSG", "20261213-204501-0012345-current",
                           "20261213-204501-0012345.psg", "20261213-204501-0012345-modern.psg",
                           "20261313-204501-0012345-current.psg", "20261131-204501-0012345-current.psg",
                           "20261213-244501-0012345-current.psg", "20261213-204501-2097152-current.psg",
                           "20261213-204501-012345-current.psg", "20261213-204501-0012345-current-1.psg",
                           "20261213-204501-0012345-current-02.psg", "20261213-204501-0012345-current-.psg",
                           "20261213_204501-0012345-current.psg", ".zelpaq-abcdefghij", "notes.txt"}) {
    EXPECT_FALSE(ParseBackupName(name)) << name;
  }
}

class BackupStoreTest : public TempDirTest {
 protected:
  fs::path folder() const { return dir_ / "state" / "zelpaq" / "backups"; }
  BackupStore store(std::size_t keepNewest = kKeepNewest) const { return BackupStore(folder(), keepNewest); }
  static std::chrono::system_clock::time_point At(BackupTime time) { return time + 250ms; }
};

TEST_F(BackupStoreTest, KeepsEachRecordWholeAndPrivateInAFolderItMakesPrivate) {
  ::umask(022);
  const PagerImage record = RecordOf(12345);
  const BackupKept kept = store().keep(record, Layout::Legacy, At(kWhen));
  ASSERT_TRUE(kept.kept()) << kept.warning;
  EXPECT_EQ(kept.warning, "");
  EXPECT_EQ(kept.path, folder() / "20261213-204501-0012345-legacy.psg");
  EXPECT_EQ(Bytes(kept.path), std::string(record.begin(), record.end()));
  struct stat info {};
  ASSERT_EQ(::lstat(kept.path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  for (const fs::path& made : {folder(), folder().parent_path(), folder().parent_path().parent_path()}) {
    ASSERT_EQ(::lstat(made.c_str(), &info), 0) << made;
    EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
  }
  EXPECT_EQ(Names(folder()), std::set<std::string>{"20261213-204501-0012345-legacy.psg"}) << "no temporary left";
}

TEST_F(BackupStoreTest, AFolderOthersMayReadIsNarrowedToTheUsersOwn) {
  fs::create_directories(folder());
  ::chmod(folder().c_str(), 0755);
  ASSERT_TRUE(store().keep(RecordOf(1), Layout::Current, At(kWhen)).kept());
  EXPECT_EQ(fs::status(folder()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(BackupStoreTest, ARecordOfTheSameSecondAndId1TakesTheNextNameNeverReplacingOne) {
  fs::create_directories(folder());
  // A file that lies under the first name already (not ours, or copied back).
  std::ofstream(folder() / "20261213-204501-0012345-current.psg") << "someone's";
  std::vector<fs::path> paths;
  for (const int fill : {0x01, 0x02, 0x03}) {
    const BackupKept kept = store().keep(RecordOf(12345, static_cast<std::uint8_t>(fill)), Layout::Current, At(kWhen));
    ASSERT_TRUE(kept.kept()) << kept.warning;
    paths.push_back(kept.path);
    EXPECT_EQ(Bytes(kept.path)[3], static_cast<char>(fill));
  }
  EXPECT_EQ(paths, (std::vector<fs::path>{folder() / "20261213-204501-0012345-current-2.psg",
                                          folder() / "20261213-204501-0012345-current-3.psg",
                                          folder() / "20261213-204501-0012345-current-4.psg"}));
  EXPECT_EQ(Bytes(folder() / "20261213-204501-0012345-current.psg"), "someone's");
  // Another ID1 in the same second has a name of its own.
  EXPECT_EQ(store().keep(RecordOf(7), Layout::Current, At(kWhen)).path.filename(),
            "20261213-204501-0000007-current.psg");
}

TEST_F(BackupStoreTest, ARecordThatCannotBeWrittenWholeIsNotKeptAtAll) {
  ASSERT_TRUE(store().keep(RecordOf(1), Layout::Current, At(kWhen)).kept());  // the folder is there
  BackupKept kept;
  {
    FileSizeLimit limit(100);  // a full disk: the 128 bytes do not fit
    kept = store().keep(RecordOf(2), Layout::Current, At(kWhen + 1s));
  }
  EXPECT_FALSE(kept.kept());
  EXPECT_NE(kept.warning.find(folder().string()), std::string::npos) << kept.warning;
  EXPECT_NE(kept.warning.find("File too large"), std::string::npos) << kept.warning;
  EXPECT_EQ(Names(folder()), std::set<std::string>{"20261213-204501-0000001-current.psg"});
}

TEST_F(BackupStoreTest, AFolderThatCannotBeMadeOrUsedGivesAWarningNotAnError) {
  struct Case {
    const char* what;
    std::function<fs::path(const fs::path&)> prepare;  // returns the folder to keep in
    const char* reason;
  };
  const Case cases[] = {
      {"a file where a folder should be",
       [](const fs::path& dir) {
         std::ofstream(dir / "state") << "x";
         return dir / "state" / "zelpaq" / "backups";
       },
       "Not a directory"},
      {"the folder is a file",
       [](const fs::path& dir) {
         fs::create_directories(dir / "zelpaq");
         std::ofstream(dir / "zelpaq" / "backups") << "x";
         return dir / "zelpaq" / "backups";
       },
       "Not a directory"},
      {"no folder known", [](const fs::path&) { return fs::path(); }, "no home folder"},
      {"under /proc", [](const fs::path&) { return fs::path("/proc/zelpaq/backups"); }, ""},
  };
  for (const Case& c : cases) {
    const fs::path target = c.prepare(dir_);
    BackupKept kept;
    EXPECT_NO_THROW(kept = BackupStore(target).keep(RecordOf(1), Layout::Current, At(kWhen))) << c.what;
    EXPECT_FALSE(kept.kept()) << c.what;
    EXPECT_NE(kept.warning.find("not kept"), std::string::npos) << c.what << ": " << kept.warning;
    EXPECT_NE(kept.warning.find(c.reason), std::string::npos) << c.what << ": " << kept.warning;
  }
}

TEST_F(BackupStoreTest, AnotherUsersFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root; run as root to test this";
  fs::create_directories(folder());
  ASSERT_EQ(::chown(folder().c_str(), 65534, 65534), 0);
  const BackupKept kept = store().keep(RecordOf(1), Layout::Current, At(kWhen));
  EXPECT_FALSE(kept.kept());
  EXPECT_NE(kept.warning.find("another user"), std::string::npos) << kept.warning;
  EXPECT_TRUE(fs::is_empty(folder()));
}

TEST_F(BackupStoreTest, PruningKeepsTheNewestAndTheNewestOfEachId1) {
  struct Kept {
    int second;
    std::uint32_t id1;
  };
  struct Case {
    const char* what;
    std::size_t keepNewest;
    std::vector<Kept> records;  // in the order they are kept
    std::set<int> staying;      // by second
  };
  const Case cases[] = {
      {"fewer than the limit", 3, {{0, 1}, {1, 1}, {2, 1}}, {0, 1, 2}},
      {"one ID1: the oldest go", 2, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {2, 3}},
      {"an old ID1's newest stays", 2, {{0, 9}, {1, 9}, {2, 1}, {3, 1}, {4, 1}}, {1, 3, 4}},
      {"every ID1 once", 1, {{0, 1}, {1, 2}, {2, 3}}, {0, 1, 2}},
      {"by time, not by the order kept", 2, {{5, 1}, {1, 1}, {3, 1}}, {3, 5}},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder());
    for (const Kept& k : c.records) {
      ASSERT_TRUE(store(c.keepNewest)
                      .keep(RecordOf(k.id1), Layout::Current, At(kWhen + std::chrono::seconds(k.second)))
                      .kept());
    }
    std::set<int> staying;
    for (const BackupEntry& entry : store().list()) staying.insert(static_cast<int>((entry.time - kWhen).count()));
    EXPECT_EQ(staying, c.staying) << c.what;
  }
}

TEST_F(BackupStoreTest, ListsTheRecordsOldestFirstByIdOrAll) {
  EXPECT_TRUE(store().list().empty()) << "no folder yet";
  EXPECT_FALSE(fs::exists(folder())) << "listing makes nothing";
  const auto keep = [&](std::uint32_t id1, Layout layout, BackupTime when) {
    const BackupKept kept = store().keep(RecordOf(id1), layout, At(when));
    EXPECT_TRUE(kept.kept()) << kept.warning;
    return kept.path;
  };
  const fs::path b = keep(200, Layout::Legacy, kWhen + 1s);
  const fs::path a = keep(100, Layout::Current, kWhen);
  const fs::path c = keep(100, Layout::Current, kWhen + 1s);
  const fs::path d = keep(100, Layout::Current, kWhen + 1s);  // the same second again: after c
  // Of one second: by the order of the ID1's records, then by ID1.
  // What does not count: a link named as a record, another name, a folder.
  fs::create_symlink(a, folder() / "20261213-204509-0000100-current.psg");
  std::ofstream(folder() / "notes.txt") << "x";
  fs::create_directory(folder() / "20261213-204510-0000100-current.psg");

  struct Case {
    std::optional<std::uint32_t> id1;
    std::vector<fs::path> paths;
  };
  for (const Case& want : {Case{std::nullopt, {a, c, b, d}}, Case{100, {a, c, d}}, Case{200, {b}}, Case{300, {}}}) {
    std::vector<fs::path> paths;
    for (const BackupEntry& entry : store().list(want.id1)) paths.push_back(entry.path);
    EXPECT_EQ(paths, want.paths) << (want.id1 ? std::to_string(*want.id1) : "all");
  }
  const std::vector<BackupEntry> all = store().list();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2].time, kWhen + 1s);
  EXPECT_EQ(all[2].id1, 200u);
  EXPECT_EQ(all[2].layout, Layout::Legacy);
  EXPECT_EQ(all[0].layout, Layout::Current);
}

TEST(BackupFolder, IsInTheUsersStateFolder) {
  struct Case {
    const char* state;  // XDG_STATE_HOME, or null for unset
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"/srv/state", "/home/tech", "/srv/state/zelpaq/backups"},
      {nullptr, "/home/tech", "/home/tech/.local/state/zelpaq/backups"},
      {"relative/state", "/home/tech", "/home/tech/.local/state/zelpaq/backups"},
      {"", "/home/tech", "/home/tech/.local/state/zelpaq/backups"},
  };
  const char* oldState = std::getenv("XDG_STATE_HOME");
  const std::string keepState = oldState ? oldState : "";
  const std::string keepHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  for (const Case& c : cases) {
    if (c.state)
      ::setenv("XDG_STATE_HOME", c.state, 1);
    else
      ::unsetenv("XDG_STATE_HOME");
    ::setenv("HOME", c.home, 1);
    EXPECT_EQ(BackupStore::DefaultFolder(), fs::path(c.folder)) << (c.state ? c.state : "unset");
  }
  if (oldState)
    ::setenv("XDG_STATE_HOME", keepState.c_str(), 1);
  else
    ::unsetenv("XDG_STATE_HOME");
  ::setenv("HOME", keepHome.c_str(), 1);
}

}  // namespace
}  // namespace zelpaq::test
