// SPDX-License-Identifier: GPL-3.0-or-later
// Locks on the files a program uses, seen from this program and from another
// one (a descriptor of its own, which flock treats as another holder).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "files/FileLock.h"
#include "image/ImageFile.h"
#include "image/PagerImage.h"
#include "temp_dir_test.h"

namespace zelpaq {
namespace {

class FileLockTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    file_ = (dir_ / "a.psg").string();
    SaveImageFile(file_, NewImage());
  }
  void TearDown() override {
    if (other_ >= 0) ::close(other_);
    TempDirTest::TearDown();
  }
  // Another program tries to lock the file as it is named now.
  bool otherTakes(LockMode mode) {
    otherLets();
    other_ = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    return ::flock(other_, (mode == LockMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
  }
  void otherLets() {
    if (other_ >= 0) ::close(other_);
    other_ = -1;
  }
  std::string file_;
  int other_ = -1;
};

TEST_F(FileLockTest, ReadersShareAndAWriterIsAlone) {
  struct Case {
    LockMode first;
    LockMode second;
    bool conflict;
  };
  const Case cases[] = {
      {LockMode::Shared, LockMode::Shared, false},
      {LockMode::Shared, LockMode::Exclusive, true},
      {LockMode::Exclusive, LockMode::Shared, true},
      {LockMode::Exclusive, LockMode::Exclusive, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.first)) + " then " + std::to_string(static_cast<int>(c.second)));
    {  // this program first
      FileLock mine = FileLock::Take(file_, c.first);
      EXPECT_TRUE(mine.held());
      EXPECT_EQ(otherTakes(c.second), !c.conflict);
      otherLets();
    }
    {  // the other program first: refused at once, naming the file
      ASSERT_TRUE(otherTakes(c.first));
      try {
        FileLock mine = FileLock::Take(file_, c.second);
        EXPECT_FALSE(c.conflict) << "took a file another program holds";
      } catch (const FileInUseError& e) {
        EXPECT_TRUE(c.conflict);
        EXPECT_EQ(std::string(e.what()).find(file_ + " is in use by another program"), 0u) << e.what();
      }
      otherLets();
    }
    EXPECT_TRUE(otherTakes(LockMode::Exclusive)) << "all given back";
    otherLets();
  }
}

// One program that reads and writes one file (set FILE -o FILE, the window
// opening and saving) never refuses itself; its holds share one lock, which
// goes with the last of them.
TEST_F(FileLockTest, HoldsOfOneProgramShareTheLock) {
  FileLock reading = FileLock::Take(file_, LockMode::Shared);
  FileLock writing = FileLock::Take(file_, LockMode::Exclusive);
  EXPECT_FALSE(otherTakes(LockMode::Shared)) << "raised to exclusive";
  writing.release();
  EXPECT_FALSE(otherTakes(LockMode::Shared)) << "still held by the reader";
  FileLock moved = std::move(reading);
  EXPECT_FALSE(reading.held());
  EXPECT_FALSE(otherTakes(LockMode::Shared));
  moved.release();
  EXPECT_TRUE(otherTakes(LockMode::Exclusive));
}

// A save renames a new file over the old one: the lock goes over to the new
// file before anyone can open it, and no lock is left on a file nobody holds.
TEST_F(FileLockTest, FollowsTheFileThroughASave) {
  {
    FileLock held = FileLock::Take(file_, LockMode::Exclusive);
    struct stat before {};
    ::stat(file_.c_str(), &before);
    SaveImageFile(file_, NewImage());
    struct stat after {};
    ::stat(file_.c_str(), &after);
    ASSERT_NE(before.st_ino, after.st_ino) << "saved by a rename";
    EXPECT_FALSE(otherTakes(LockMode::Shared));
    SaveImageFile(file_, NewImage());
    EXPECT_FALSE(otherTakes(LockMode::Shared)) << "and again";
  }
  EXPECT_TRUE(otherTakes(LockMode::Exclusive));
  otherLets();
  SaveImageFile(file_, NewImage());
  EXPECT_TRUE(otherTakes(LockMode::Exclusive)) << "a save locks nothing of its own";
}

// Nothing to lock: a file not there yet, or what is no regular file, which is
// never opened here (a FIFO would block).
TEST_F(FileLockTest, LocksOnlyRegularFiles) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  for (const std::string& path :
       {(dir_ / "new.psg").string(), (dir_ / "fifo").string(), dir_.string(), std::string("/dev/null")}) {
    EXPECT_FALSE(FileLock::Take(path, LockMode::Exclusive).held()) << path;
  }
}

}  // namespace
}  // namespace zelpaq
