// SPDX-License-Identifier: GPL-3.0-or-later
// Record files (traces, logs) and the rule for following links that every
// file the programs write obeys.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "files/RecordFile.h"
#include "image/ImageFile.h"
#include "temp_dir_test.h"

namespace zelpaq {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

class RecordFileTest : public test::TempDirTest {
 protected:
  static constexpr uid_t kOther = 65534;  // nobody

  // A folder below the scratch folder with the given mode and owner (giving
  // it away needs root).
  fs::path Folder(const char* name, mode_t mode, uid_t owner) {
    const fs::path folder = dir_ / name;
    fs::create_directory(folder);
    EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
    EXPECT_EQ(::chown(folder.c_str(), owner, static_cast<gid_t>(-1)), 0);
    return folder;
  }
};

// Created 0600 in the open call itself: a umask that would let others read
// does not, and a narrower one narrows it further.
TEST_F(RecordFileTest, IsCreatedPrivate) {
  struct Case {
    mode_t umask;
    fs::perms mode;
  };
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  const Case cases[] = {{0, rw}, {022, rw}, {077, rw}, {0277, fs::perms::owner_read}};
  int n = 0;
  for (const Case& c : cases) {
    const fs::path file = dir_ / ("r" + std::to_string(n++));
    const mode_t old = ::umask(c.umask);
    {
      RecordFile record(file.string(), RecordFile::Start::AtEnd);
      ASSERT_EQ(::write(record.fd(), "x", 1), 1);  // an empty file made here would go again
    }
    ::umask(old);
    EXPECT_EQ(fs::status(file).permissions(), c.mode) << "umask " << c.umask;
  }
}

// A record that another program is writing is neither emptied nor appended
// to: the lock is taken before the file is touched.
TEST_F(RecordFileTest, StartsOnlyOnceLocked) {
  const fs::path file = dir_ / "log.csv";
  for (const auto start : {RecordFile::Start::Empty, RecordFile::Start::AtEnd}) {
    Write(file, "theirs\n");
    const int other = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_THROW(RecordFile(file.string(), start), FileInUseError);
    EXPECT_EQ(Read(file), "theirs\n");
    ::close(other);
    {
      RecordFile record(file.string(), start);
      ASSERT_EQ(::write(record.fd(), "ours\n", 5), 5);
    }
    EXPECT_EQ(Read(file), start == RecordFile::Start::Empty ? "ours\n" : "theirs\nours\n");
  }
}

// A file made by the record and closed empty is removed again, under its
// lock; one that was there before, or that holds something, stays.
TEST_F(RecordFileTest, AFileMadeAndLeftEmptyGoesAgain) {
  struct Case {
    const char* name;
    bool existed;
    const char* text;  // written through the record
    bool kept;
  };
  const Case cases[] = {
      {"made, empty", false, "", false},
      {"made, written", false, "row\n", true},
      {"there before, empty", true, "", true},
  };
  const fs::path file = dir_ / "log.csv";
  for (const auto start : {RecordFile::Start::Empty, RecordFile::Start::AtEnd}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      fs::remove(file);
      if (c.existed) Write(file, "");
      {
        RecordFile record(file.string(), start);
        EXPECT_EQ(record.created(), !c.existed);
        const auto length = static_cast<ssize_t>(std::string(c.text).size());
        ASSERT_EQ(::write(record.fd(), c.text, static_cast<std::size_t>(length)), length);
      }
      EXPECT_EQ(fs::exists(file), c.kept);
    }
  }
  // A file put in its place meanwhile is not the record's to remove.
  fs::remove(file);
  {
    RecordFile record(file.string(), RecordFile::Start::AtEnd);
    fs::remove(file);
    Write(file, "");
  }
  EXPECT_TRUE(fs::exists(file));
}

// The kernel's protected-symlinks rule, whatever the kernel's setting: in a
// folder other users may write, a link is followed only when this user or
// the folder's owner owns it. Links are given to another user with lchown,
// which needs root.
TEST_F(RecordFileTest, FollowsNoLinkAnotherUserLaidInASharedFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root; run as root to test this";
  const uid_t me = ::geteuid();
  const uid_t other = kOther;
  const fs::path target = dir_ / "private" / "target";
  fs::create_directory(dir_ / "private");
  ::chmod((dir_ / "private").c_str(), 0700);
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"sticky-shared-theirs", 01777, me, other, false},  // /tmp
      {"sticky-shared-mine", 01777, me, me, true},
      {"shared-folder-owner", 0777, other, other, true},  // the folder's owner could replace any entry anyway
      {"group-shared-theirs", 0775, me, other, false},
      {"private-theirs", 0755, me, other, true},  // only its owner (this user) writes here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = Folder(c.name, c.folderMode, c.folderOwner);
    const fs::path link = folder / "trace.vcd";
    fs::create_symlink(target, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, static_cast<gid_t>(-1)), 0);
    Write(target, "kept\n");

    const std::string problem = ForeignLinkProblem(link.string());
    EXPECT_EQ(problem.empty(), c.followed) << problem;
    try {
      RecordFile record(link.string(), RecordFile::Start::Empty);
      EXPECT_TRUE(c.followed);
      EXPECT_EQ(Read(target), "") << "emptied through the link";
    } catch (const FileError& e) {
      EXPECT_FALSE(c.followed);
      EXPECT_NE(std::string(e.what()).find("is a link that another user owns"), std::string::npos) << e.what();
      EXPECT_EQ(Read(target), "kept\n") << "untouched";
    }
  }

  // A foreign link anywhere on the path counts, also when reached through a
  // link of one's own.
  const fs::path shared = dir_ / "sticky-shared-theirs";
  fs::create_directory(dir_ / "elsewhere");
  fs::create_directory_symlink(dir_ / "elsewhere", shared / "folder");
  ASSERT_EQ(::lchown((shared / "folder").c_str(), other, static_cast<gid_t>(-1)), 0);
  fs::create_symlink(shared / "trace.vcd", dir_ / "mine.vcd");
  for (const fs::path& path : {shared / "folder" / "t.vcd", dir_ / "mine.vcd"}) {
    EXPECT_FALSE(ForeignLinkProblem(path.string()).empty()) << path;
  }
  EXPECT_TRUE(ForeignLinkProblem((dir_ / "elsewhere" / "t.vcd").string()).empty());
}

// The kernel's protected-regular rule, whatever the kernel's setting: an
// existing file in a sticky folder others may write is written into only
// when this user or the folder's owner owns it. Needs root to give files away.
TEST_F(RecordFileTest, WritesNoFileAnotherUserLeftInASharedFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root; run as root to test this";
  const uid_t me = ::geteuid();
  const uid_t other = kOther;
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t fileOwner;
    bool written;
  };
  const Case cases[] = {
      {"sticky-shared-theirs", 01777, me, other, false},  // /tmp
      {"sticky-group-theirs", 01770, me, other, false},   {"sticky-shared-mine", 01777, me, me, true},
      {"sticky-folder-owner", 01777, other, other, true},  // the folder's owner
      {"shared-not-sticky", 0777, me, other, true},        // anyone could replace it anyway
      {"private-theirs", 0755, me, other, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = Folder(c.name, c.folderMode, c.folderOwner);
    const fs::path file = folder / "run.csv";
    Write(file, "theirs\n");
    ASSERT_EQ(::chown(file.c_str(), c.fileOwner, static_cast<gid_t>(-1)), 0);
    EXPECT_EQ(ForeignFileProblem(file.string()).empty(), c.written);
    // Reached through a link of one's own elsewhere, the folder it lies in counts.
    const fs::path link = dir_ / (std::string(c.name) + ".csv");
    fs::create_symlink(file, link);
    for (const fs::path& path : {file, link}) {
      try {
        RecordFile record(path.string(), RecordFile::Start::Empty);
        EXPECT_TRUE(c.written) << path;
      } catch (const FileError& e) {
        EXPECT_FALSE(c.written) << path;
        EXPECT_NE(std::string(e.what()).find(path.string() + ": it belongs to another user in a shared folder"),
                  std::string::npos)
            << e.what();
        EXPECT_EQ(Read(file), "theirs\n") << "untouched";
      }
    }
  }
}

// A file with other hard links in a folder other users may write is not
// written into: anyone there could have linked it to a file elsewhere (also
// without root, where the kernel lets a user link what they cannot write).
// Records and image saves alike; in a folder of this user's own, it is.
TEST_F(RecordFileTest, WritesNoFileWithOtherHardLinksInAFolderOthersMayWrite) {
  struct Case {
    const char* name;
    mode_t folderMode;
    bool written;
  };
  const Case cases[] = {
      {"sticky-shared", 01777, false},
      {"shared", 0777, false},
      {"group-shared", 0770, false},
      {"private", 0755, true},
  };
  const fs::path elsewhere = dir_ / "elsewhere";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = Folder(c.name, c.folderMode, ::geteuid());
    Write(elsewhere, "kept\n");
    fs::create_hard_link(elsewhere, folder / "run.csv");
    fs::create_hard_link(elsewhere, folder / "x.psg");
    const auto written = [&](const std::function<void()>& write) {
      try {
        write();
        return true;
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("it has other hard links"), std::string::npos) << e.what();
        return false;
      }
    };
    EXPECT_EQ(written([&] { RecordFile((folder / "run.csv").string(), RecordFile::Start::Empty); }), c.written);
    EXPECT_EQ(written([&] { SaveImageFile((folder / "x.psg").string(), NewImage()); }), c.written);
    if (!c.written) {
      EXPECT_EQ(Read(elsewhere), "kept\n");
    }
    fs::remove(elsewhere);
  }
}

}  // namespace
}  // namespace zelpaq
