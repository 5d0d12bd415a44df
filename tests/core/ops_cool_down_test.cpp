// SPDX-License-Identifier: GPL-3.0-or-later
// The rest between two operations on one port, remembered across processes in
// a state folder, on the virtual clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "ops/CoolDown.h"
#include "link_test_support.h"
#include "temp_dir_test.h"

namespace zelpaq::test {
namespace {
namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

class CoolDownTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    folder_ = dir_ / "rest";
  }
  // One process's view: its own log on the shared clock.
  std::unique_ptr<CoolDownLog> process() {
    return std::make_unique<CoolDownLog>(folder_, [this] { return rig_.clock.now(); });
  }
  fs::path folder_;
  Rig rig_;
};

TEST(CoolDowns, AreTheCommandsRests) {
  EXPECT_EQ(kReadCoolDown.length(), 100 * UnitsToNanos(100));
  EXPECT_EQ(kWriteCoolDown.length(), 60 * UnitsToNanos(50));
}

TEST_F(CoolDownTest, TheNextOperationWaitsOutWhatRemainsOnThatPortOnly) {
  ASSERT_TRUE(process()->usable());
  EXPECT_EQ((fs::status(folder_).permissions() & fs::perms::all), fs::perms::owner_all);
  process()->rest("0x378", kReadCoolDown.length());
  rig_.clock.advance(seconds(2));

  // Another process: what remains here, nothing on another port.
  const auto next = process();
  EXPECT_EQ(next->remaining("0x378"), kReadCoolDown.length() - seconds(2));
  EXPECT_EQ(next->remaining("0x278"), Nanos(0));
  EXPECT_EQ(WaitOutCoolDown(rig_.lport, *next, "0x278"), Nanos(0)) << "costs nothing";

  const Nanos before = rig_.clock.now();
  const Nanos waited = WaitOutCoolDown(rig_.lport, *next, "0x378");
  EXPECT_GE(waited, kReadCoolDown.length() - seconds(2));
  EXPECT_LT(waited, kReadCoolDown.length() - seconds(2) + UnitsToNanos(1)) << "whole delay units";
  EXPECT_EQ(rig_.clock.now() - before, waited);
  EXPECT_EQ(next->remaining("0x378"), Nanos(0));
  EXPECT_EQ(WaitOutCoolDown(rig_.lport, *next, "0x378"), Nanos(0));

  // A new rest replaces the old one.
  next->rest("0x378", kWriteCoolDown.length());
  rig_.clock.advance(milliseconds(500));
  EXPECT_EQ(process()->remaining("0x378"), kWriteCoolDown.length() - milliseconds(500));
}

TEST_F(CoolDownTest, ACancelEndsTheWait) {
  process()->rest("0x378", kReadCoolDown.length());
  rig_.cancel.requestNow();
  EXPECT_EQ(WaitOutCoolDown(rig_.lport, *process(), "0x378"), Nanos(0));
}

// What cannot be a record of ours is no rest: an unreadable line, a rest
// longer than it started with (left from before a reboot, when the time
// since boot began again), one longer than any rest.
TEST_F(CoolDownTest, ARecordThatMakesNoSenseIsNoRest) {
  ASSERT_TRUE(process()->usable());
  rig_.clock.advance(seconds(100));
  const long long now = rig_.clock.now().count();
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"garbage", "soon\n"},
      {"no length", std::to_string(now + 1'000'000'000) + "\n"},
      {"more left than it began with", std::to_string(now + 90'000'000'000) + " 5000000000\n"},
      {"longer than any rest", std::to_string(now + 90'000'000'000) + " 100000000000\n"},
      {"over", std::to_string(now - 1) + " 5000000000\n"},
  };
  for (const Case& c : cases) {
    std::ofstream(folder_ / "port-0x378") << c.text;
    EXPECT_EQ(process()->remaining("0x378"), Nanos(0)) << c.name;
  }
  std::ofstream(folder_ / "port-0x378") << (now + 1'000'000'000) << " 5000000000\n";
  EXPECT_EQ(process()->remaining("0x378"), seconds(1)) << "the control case";
}

// Nothing is followed through a symbolic link: not the folder, not a record.
TEST_F(CoolDownTest, SymbolicLinksAreNeverFollowed) {
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "target") << "untouched\n";

  ASSERT_TRUE(process()->usable());
  fs::create_symlink(elsewhere / "target", folder_ / "port-0x378");
  const auto log = process();
  EXPECT_EQ(log->remaining("0x378"), Nanos(0));
  log->rest("0x378", kWriteCoolDown.length());
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder_ / "port-0x378"))) << "the link was replaced";
  std::ifstream target(elsewhere / "target");
  std::string text;
  std::getline(target, text);
  EXPECT_EQ(text, "untouched");
  EXPECT_EQ(log->remaining("0x378"), kWriteCoolDown.length());

  const fs::path linkedFolder = dir_ / "linked";
  fs::create_directory_symlink(elsewhere, linkedFolder);
  CoolDownLog viaLink(linkedFolder, [this] { return rig_.clock.now(); });
  EXPECT_FALSE(viaLink.usable());
  viaLink.rest("0x378", kWriteCoolDown.length());
  EXPECT_FALSE(fs::exists(elsewhere / "port-0x378"));
}

TEST_F(CoolDownTest, AFolderOthersMayWriteIsRefused) {
  fs::create_directories(folder_);
  ::chmod(folder_.c_str(), 0777);
  const auto log = process();
  EXPECT_FALSE(log->usable());
  log->rest("0x378", kWriteCoolDown.length());
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST(CoolDownFolder, IsTheUsersRuntimeFolderElseAPrivateOneInTmp) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string keep = saved != nullptr ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
  EXPECT_EQ(CoolDownLog::DefaultFolder(), fs::path("/run/user/4242/zelpaq"));
  for (const char* value : {"", "relative/dir"}) {
    ::setenv("XDG_RUNTIME_DIR", value, 1);
    EXPECT_EQ(CoolDownLog::DefaultFolder(), fs::path("/tmp/zelpaq-" + std::to_string(::geteuid()))) << value;
  }
  if (saved != nullptr) {
    ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
}  // namespace zelpaq::test
