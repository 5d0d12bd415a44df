// SPDX-License-Identifier: GPL-3.0-or-later
// Another user lays a link where a root program is about to write, and takes
// it away again, as fast as a process can: every file the programs write
// (trace, log, image, the virtual pager's memory) must be opened where the
// check looked, so that the link is refused or not there at all, and the
// file it points at never changes. Needs root, to be the program and to
// become the other user.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdio.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

#include "files/FileLock.h"
#include "files/RecordFile.h"
#include "image/ImageFile.h"
#include "temp_dir_test.h"
#include "virtual/MemoryFile.h"

namespace zelpaq {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOther = 65534;  // nobody
constexpr gid_t kOtherGroup = 65534;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A process of the other user that lays and removes links for as long as it
// lives.
class Flipper {
 public:
  explicit Flipper(const std::function<void()>& flip) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOther) != 0) ::_exit(1);
    for (;;) flip();
  }
  ~Flipper() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Flipper(const Flipper&) = delete;
  Flipper& operator=(const Flipper&) = delete;

 private:
  pid_t pid_ = -1;
};

class LinkRaceTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the race needs root, to write as root and to become another user";
    TempDirTest::SetUp();
    ASSERT_EQ(::chmod(dir_.c_str(), 0711), 0);  // the other user may pass, not look
    shared_ = dir_ / "shared";
    fs::create_directory(shared_);
    ASSERT_EQ(::chmod(shared_.c_str(), 01777), 0);  // as /tmp
    fs::create_directory(dir_ / "private");
    victim_ = dir_ / "private" / "f";
    std::ofstream(victim_) << "victim\n";
    ASSERT_EQ(::stat(victim_.c_str(), &victimInfo_), 0);
  }

  bool VictimUntouched() const {
    struct stat now {};
    return Read(victim_) == "victim\n" && ::stat(victim_.c_str(), &now) == 0 && now.st_ino == victimInfo_.st_ino;
  }

  fs::path shared_;
  fs::path victim_;
  struct stat victimInfo_ {};
};

// Each way a program writes a file, by its path.
struct Writer {
  const char* name;
  std::function<void(const std::string&)> write;
};

const Writer kWriters[] = {
    {"trace",
     [](const std::string& path) {
       RecordFile record(path, RecordFile::Start::Empty);
       ASSERT_EQ(::write(record.fd(), "t", 1), 1);
     }},
    {"log",
     [](const std::string& path) {
       RecordFile record(path, RecordFile::Start::AtEnd);
       ASSERT_EQ(::write(record.fd(), "l", 1), 1);
     }},
    {"image", [](const std::string& path) { SaveImageFile(path, NewImage()); }},
    // As `new` and the window's Save do: the name claimed, then saved.
    {"claimed image",
     [](const std::string& path) {
       const FileLock claim = ClaimImageFile(path, LockMode::Exclusive);
       SaveImageFile(path, NewImage());
     }},
    {"memory", [](const std::string& path) { (void)OpenPagerMemory(path, NewImage()); }},
};

// Writes through `path` until `attempts` are made or time runs out, the
// flipper at work, the file made each time removed again by `clean` (so that
// the next attempt finds the name free for the link). Counts what happened.
struct Tally {
  int attempts = 0;
  int linked = 0;   // the link was there, and was refused
  int missing = 0;  // a folder on the path was not there (taken away meanwhile)
  int written = 0;  // no link was there: a file of the program's own
};

Tally Race(const Writer& writer, const std::string& path, const std::function<void()>& clean) {
  Tally tally;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  while (tally.attempts < 3000 && std::chrono::steady_clock::now() < end) {
    ++tally.attempts;
    try {
      writer.write(path);
      ++tally.written;
    } catch (const std::exception& e) {
      const std::string what = e.what();
      if (what.find("is a link that another user owns") != std::string::npos) {
        ++tally.linked;
      } else if (what.find("No such file or directory") != std::string::npos ||
                 what.find("kept being replaced") != std::string::npos) {
        ++tally.missing;
      } else {
        ADD_FAILURE() << writer.name << ": " << what;
      }
    }
    clean();
  }
  return tally;
}

// Waits (up to 5 s) until `path` is there.
bool Appears(const fs::path& path) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  struct stat info {};
  while (::lstat(path.c_str(), &info) != 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    ::sched_yield();
  }
  return true;
}

void Print(const Writer& writer, const char* where, const Tally& tally) {
  std::printf("[ %-6s ] link at the %-6s: %4d attempts, %4d met the link, %4d missed a folder, %4d wrote\n",
              writer.name, where, tally.attempts, tally.linked, tally.missing, tally.written);
}

// The link is laid at the name of the file itself.
TEST_F(LinkRaceTest, ALinkSwappedInAtTheNameIsNeverFollowed) {
  const fs::path name = shared_ / "f";
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    Tally tally;
    {
      const Flipper flipper([&] {
        (void)::symlink(victim_.c_str(), name.c_str());
        (void)::unlink(name.c_str());
      });
      tally = Race(writer, name.string(), [&] { (void)::unlink(name.c_str()); });
    }
    EXPECT_TRUE(VictimUntouched()) << "written through the link: " << Read(victim_);
    EXPECT_GT(tally.linked, 0) << "the link was never met: no race was run";
    EXPECT_GT(tally.written, 0) << "never written at all";
    Print(writer, "name", tally);
  }
}

// The link is laid in place of a folder on the path: shared/d is the other
// user's folder one moment and a link to the victim's folder the next, the
// two swapped at once (RENAME_EXCHANGE), so that the path always leads
// somewhere.
TEST_F(LinkRaceTest, AFolderSwappedForALinkIsNeverWalkedThrough) {
  const fs::path folder = shared_ / "d";
  const fs::path other = shared_ / "e";
  const fs::path target = folder / "f";
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    Tally tally;
    {
      const Flipper flipper([&] {
        static bool made = false;
        if (!made) {
          made = ::mkdir(folder.c_str(), 0777) == 0 && ::symlink(victim_.parent_path().c_str(), other.c_str()) == 0;
          if (!made) ::_exit(1);
        }
        (void)::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
      });
      ASSERT_TRUE(Appears(other)) << "the other user's link and folder were never made";
      tally = Race(writer, target.string(), [&] {
        // Through the folder only where it is one: never through the link.
        for (const fs::path& name : {folder, other}) {
          const UniqueFd dir(::open(name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
          if (dir) (void)::unlinkat(dir.get(), "f", 0);
        }
      });
    }
    EXPECT_TRUE(VictimUntouched()) << "written through the link: " << Read(victim_);
    EXPECT_GT(tally.linked, 0) << "the link was never met: no race was run";
    Print(writer, "folder", tally);
    for (const fs::path& name : {folder, other}) fs::remove_all(name);
  }
}

}  // namespace
}  // namespace zelpaq
