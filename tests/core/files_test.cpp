// SPDX-License-Identifier: GPL-3.0-or-later
// Opening files safely: regular files only, never blocking; names that lead
// to one file; the standard streams' numbers kept.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "files/RegularFile.h"
#include "files/SameFile.h"
#include "temp_dir_test.h"

namespace zelpaq {
namespace {

namespace fs = std::filesystem;

class FilesTest : public test::TempDirTest {
 protected:
  std::string Make(const std::string& name, const std::string& content = "x") {
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return (dir_ / name).string();
  }
  std::string Fifo(const std::string& name) {
    const fs::path path = dir_ / name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path.string();
  }
};

// Neither call may wait on a FIFO without a writer or reader (the test would
// hang), and neither may take anything but a regular file.
TEST_F(FilesTest, WhatIsNotARegularFileIsRefusedAtOnce) {
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {Fifo("pipe"), "a FIFO, not a regular file"},
      {dir_.string(), "a folder, not a file"},
      {"/dev/null", "a character device, not a regular file"},
      {"/dev/zero", "a character device, not a regular file"},
  };
  for (const Case& c : cases) {
    for (bool writing : {false, true}) {
      try {
        if (writing) {
          OpenRegularForWriting(c.path, {.append = false, .truncate = true});
        } else {
          OpenRegularForReading(c.path);
        }
        ADD_FAILURE() << c.path << " taken for " << (writing ? "writing" : "reading");
      } catch (const FileError& e) {
        EXPECT_EQ(e.reason(), c.reason) << c.path;
        EXPECT_EQ(e.path(), c.path);
      }
    }
  }
  // A FIFO with a reader waiting is refused as well, and nothing is written to it.
  const std::string fifo = (dir_ / "pipe").string();
  UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
  ASSERT_TRUE(reader);
  EXPECT_THROW(OpenRegularForWriting(fifo, {}), FileError);
  EXPECT_THROW(OpenRegularForReading((dir_ / "missing").string()), FileError);
}

TEST_F(FilesTest, OutputsAreCreatedPrivateAndEmptiedOrAppendedAsAsked) {
  const mode_t old = ::umask(0);
  struct Case {
    const char* name;
    OutputOptions options;
    const char* before;  // nullptr: no file yet
    const char* after;
  };
  const Case cases[] = {
      {"new", {}, nullptr, "AB"},
      {"kept", {}, "0123", "AB23"},
      {"truncated", {.truncate = true}, "0123", "AB"},
      {"appended", {.append = true}, "0123", "0123AB"},
  };
  for (const Case& c : cases) {
    const fs::path path = dir_ / c.name;
    if (c.before != nullptr) Make(c.name, c.before);
    UniqueFd fd = OpenRegularForWriting(path.string(), c.options);
    ASSERT_EQ(::write(fd.get(), "AB", 2), 2);
    EXPECT_EQ(fd.close(), 0);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.after) << c.name;
    if (c.before == nullptr) {
      EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600)) << "created wider than asked";
    }
  }
  ::umask(old);
}

TEST_F(FilesTest, NamesOfOneFileAreKnownThroughLinksAndFolders) {
  const std::string file = Make("file");
  Make("other");
  fs::create_symlink("file", dir_ / "link");
  fs::create_symlink(dir_ / "link", dir_ / "chain");
  fs::create_hard_link(dir_ / "file", dir_ / "hard");
  fs::create_directory(dir_ / "sub");
  fs::create_symlink("../missing", dir_ / "sub" / "dangling");
  fs::create_symlink("loop", dir_ / "loop");
  const std::string d = dir_.string() + "/";

  struct Case {
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {file, file, true},
      {file, d + "link", true},
      {file, d + "chain", true},
      {file, d + "hard", true},
      {file, d + "sub/../file", true},
      {file, d + "./sub/.././file", true},
      {file, d + "other", false},
      {d + "missing", d + "sub/dangling", true},  // neither exists yet
      {d + "missing", d + "sub/../missing", true},
      {d + "missing", d + "missing2", false},
      {d + "missing", file, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(SameFile(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
  // A relative name is taken from the working folder.
  const fs::path old = fs::current_path();
  fs::current_path(dir_);
  EXPECT_TRUE(SameFile("file", file));
  EXPECT_TRUE(SameFile("missing", d + "missing"));
  fs::current_path(old);
  EXPECT_THROW(SameFile(d + "loop", file), FileError);
}

// Runs `body` in a child process whose descriptor `fd` is closed; true when
// the child's checks all held.
bool WithClosed(int fd, const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fd);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Closed, a standard output stays closed to writing: its /dev/null is read-only.
TEST_F(FilesTest, ClosedStandardStreamsGetNullSoNoFileTakesTheirNumber) {
  struct stat null {};
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  const std::string log = (dir_ / "log").string();
  for (int fd = 0; fd <= 2; ++fd) {
    EXPECT_TRUE(WithClosed(fd,
                           [&] {
                             OpenStandardStreams();
                             struct stat now {};
                             const bool isNull =
                                 ::fstat(fd, &now) == 0 && S_ISCHR(now.st_mode) && now.st_rdev == null.st_rdev;
                             // What goes to a closed output still fails, as it would have.
                             const bool writeFails = fd == 0 || (::write(fd, "x", 1) == -1 && errno == EBADF);
                             const UniqueFd opened = OpenRegularForWriting(log, {});
                             return isNull && writeFails && opened.get() > 2;
                           }))
        << "descriptor " << fd;
  }
  // Streams that are open are left as they are.
  EXPECT_TRUE(WithClosed(99, [&] {
    const UniqueFd file = OpenRegularForWriting(log, {});
    ::dup2(file.get(), 1);
    OpenStandardStreams();
    struct stat out {
    }, logged{};
    return ::fstat(1, &out) == 0 && ::stat(log.c_str(), &logged) == 0 && out.st_ino == logged.st_ino;
  }));
}

}  // namespace
}  // namespace zelpaq
