// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "image/ImageFile.h"
#include "temp_dir_test.h"

namespace zelpaq {
namespace {

namespace fs = std::filesystem;

class ImageFileTest : public test::TempDirTest {
 protected:
  std::string Write(const std::string& name, std::size_t size, std::uint8_t value) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << std::string(size, static_cast<char>(value));
    return path.string();
  }
};

TEST_F(ImageFileTest, LoadsUpTo128BytesOverTheImageAndTellsTheLength) {
  struct Case {
    std::size_t size;
    std::size_t replaced;
  };
  for (const Case c : {Case{128, 128}, Case{100, 100}, Case{0, 0}, Case{300, 128}}) {
    const std::string path = Write("f" + std::to_string(c.size) + ".psg", c.size, 0x5A);
    PagerImage image = NewImage();
    EXPECT_EQ(LoadImageFile(path, image), c.size);
    for (std::size_t i = 0; i < kImageSize; ++i) {
      ASSERT_EQ(image[i], i < c.replaced ? 0x5A : NewImage()[i]) << c.size << "-byte file, byte " << i;
    }
  }
}

TEST_F(ImageFileTest, MissingFileNamesItself) {
  PagerImage image = NewImage();
  const std::string path = (dir_ / "nope.psg").string();
  try {
    LoadImageFile(path, image);
    FAIL() << "no error";
  } catch (const ImageFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Open File " + path + " Error! (No such file or directory)");
  }
  EXPECT_EQ(image, NewImage());
  EXPECT_THROW(LoadImageFile(dir_.string(), image), ImageFileError) << "a folder is not an image";
}

TEST_F(ImageFileTest, SaveWritesExactly128BytesAndReplacesAnOldFile) {
  const std::string path = Write("old.psg", 500, 0x11);
  PagerImage image = NewImage();
  SaveImageFile(path, image);
  EXPECT_EQ(fs::file_size(path), 128u);
  PagerImage back{};
  EXPECT_EQ(LoadImageFile(path, back), 128u);
  EXPECT_EQ(back, image);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(ImageFileTest, FailedSaveLeavesTheOldFileAndSaysWhy) {
  const std::string path = Write("keep.psg", 128, 0x22);
  const std::string missing = (dir_ / "no-such-folder" / "x.psg").string();
  try {
    SaveImageFile(missing, NewImage());
    FAIL() << "no error";
  } catch (const ImageFileError& e) {
    EXPECT_EQ(std::string(e.what()), " Open File " + missing + " Error! (No such file or directory)");
  }
  // A full disk, made with a file-size limit below 128 bytes: the write fails
  // part-way and the old file must survive it.
  {
    const test::FileSizeLimit full(64);
    EXPECT_THROW(SaveImageFile(path, NewImage()), ImageFileError);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "no temporary left";
  PagerImage back{};
  LoadImageFile(path, back);
  EXPECT_EQ(back[0], 0x22);
}

TEST_F(ImageFileTest, SaveRefusesToReplaceADeviceOrFolder) {
  EXPECT_THROW(SaveImageFile(dir_.string(), NewImage()), ImageFileError);
  const fs::path fifo = dir_ / "pipe.psg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(SaveImageFile(fifo.string(), NewImage()), ImageFileError);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(ImageFileTest, SaveThroughALinkReplacesTheFileItPointsAt) {
  const std::string target = Write("real.psg", 128, 0x33);
  const fs::path link = dir_ / "link.psg";
  fs::create_symlink(target, link);
  SaveImageFile(link.string(), NewImage());
  EXPECT_TRUE(fs::is_symlink(link));
  PagerImage back{};
  LoadImageFile(target, back);
  EXPECT_EQ(back, NewImage());
}

TEST_F(ImageFileTest, LoadRefusesWhatIsNotARegularFileWithoutWaiting) {
  const fs::path fifo = dir_ / "pipe.psg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* reason;
  };
  for (const Case& c :
       {Case{fifo.string(), "a FIFO, not a regular file"}, Case{"/dev/zero", "a character device, not a regular file"},
        Case{dir_.string(), "a folder, not a file"}}) {
    PagerImage image = NewImage();
    try {
      LoadImageFile(c.path, image);
      ADD_FAILURE() << c.path << " was loaded";
    } catch (const ImageFileError& e) {
      EXPECT_EQ(e.action(), ImageFileError::Action::Open);
      EXPECT_EQ(e.reason(), c.reason);
      EXPECT_EQ(std::string(e.what()), "Open File " + c.path + " Error! (" + c.reason + ")");
    }
    EXPECT_EQ(image, NewImage());
  }
  // A file whose size says 0 but that goes on is longer than an image.
  PagerImage image = NewImage();
  EXPECT_GT(LoadImageFile("/proc/self/status", image), kImageSize);
}

// What is in the folder while the save writes: a file-size limit of 0 makes
// the write fail, and the signal it raises stops the save right there.
struct SeenTemporary {
  std::string name;
  mode_t mode = 0;
};
std::string gWatched;
std::vector<SeenTemporary> gSeen;

extern "C" void LookAtTheFolder(int) {
  DIR* dir = ::opendir(gWatched.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name.ends_with(".psg")) continue;
    struct stat info {};
    if (::lstat((gWatched + "/" + name).c_str(), &info) == 0) gSeen.push_back({name, info.st_mode & 07777});
  }
  ::closedir(dir);
}

TEST_F(ImageFileTest, WhileWritingTheTemporaryFileHasTheTargetsModeAndAShortUnguessableName) {
  gWatched = dir_.string();
  const std::string target = Write(std::string(240, 'p') + ".psg", 128, 0x44);
  const mode_t oldMask = ::umask(0);  // a file created 0666 and narrowed later would show as 0666
  struct sigaction look {
  }, oldAction{};
  look.sa_handler = LookAtTheFolder;
  sigemptyset(&look.sa_mask);
  sigaction(SIGXFSZ, &look, &oldAction);
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  std::set<std::string> names;
  for (const mode_t mode : {0600, 0640, 0444}) {
    fs::permissions(target, fs::perms(mode));
    gSeen.clear();
    struct rlimit none = old;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
    EXPECT_THROW(SaveImageFile(target, NewImage()), ImageFileError);
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_EQ(gSeen.size(), 1u) << "one temporary file while writing";
    EXPECT_EQ(gSeen[0].mode, mode) << "the temporary of a 0" << std::oct << mode << " file";
    EXPECT_LE(gSeen[0].name.size(), 20u) << gSeen[0].name;
    EXPECT_EQ(gSeen[0].name.find(std::to_string(::getpid())), std::string::npos) << gSeen[0].name;
    names.insert(gSeen[0].name);
  }
  sigaction(SIGXFSZ, &oldAction, nullptr);
  ::umask(oldMask);
  EXPECT_EQ(names.size(), 3u) << "a new name each time";
  PagerImage back{};
  LoadImageFile(target, back);
  EXPECT_EQ(back[0], 0x44) << "the old file survives";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(ImageFileTest, SaveKeepsTheTargetsModeAndHardLinks) {
  const mode_t oldMask = ::umask(077);
  struct Case {
    const char* name;
    mode_t mode;
    bool hardLink;
  };
  for (const Case c :
       {Case{"private.psg", 0600, false}, Case{"shared.psg", 0664, false}, Case{"linked.psg", 0640, true}}) {
    const std::string path = Write(c.name, 128, 0x55);
    fs::permissions(path, fs::perms(c.mode));
    const fs::path other = dir_ / (std::string("other-") + c.name);
    if (c.hardLink) fs::create_hard_link(path, other);
    struct stat before {};
    ::stat(path.c_str(), &before);

    ImageFileSave save(path);
    EXPECT_EQ(save.inPlace(), c.hardLink) << c.name;
    save.commit(NewImage());

    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_EQ(after.st_mode & 07777, c.mode) << c.name;
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(fs::file_size(path), kImageSize);
    if (c.hardLink) {
      // Written in place: every name still shows the one file, now saved.
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_nlink, 2u);
      PagerImage back{};
      LoadImageFile(other.string(), back);
      EXPECT_EQ(back, NewImage());
    }
  }
  // A new file gets the mode the umask leaves, as the shell's `>` gives it.
  SaveImageFile((dir_ / "new.psg").string(), NewImage());
  EXPECT_EQ(fs::status(dir_ / "new.psg").permissions(), fs::perms(0600));
  ::umask(oldMask);
}

TEST_F(ImageFileTest, AnUncommittedSaveLeavesNothingBehind) {
  const std::string path = Write("keep.psg", 128, 0x66);
  {
    ImageFileSave save(path);
    ASSERT_FALSE(save.temporary().empty());
    EXPECT_TRUE(fs::exists(save.temporary())) << "created before the record exists";
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  PagerImage back{};
  LoadImageFile(path, back);
  EXPECT_EQ(back[0], 0x66);
  // A target that cannot be saved is found before any work is done.
  EXPECT_THROW(ImageFileSave((dir_ / "none" / "x.psg").string()), ImageFileError);
}

// Temporaries that killed saves left beside a file go with the next save in
// that folder: this user's, older than this program and not locked. A save
// under way (its temporary locked), a temporary newer than this program (a
// save just begun) and other names stay.
TEST_F(ImageFileTest, ASaveRemovesTheTemporariesKilledSavesLeft) {
  struct Case {
    const char* name;
    bool old;
    bool locked;
    bool removed;
  };
  const Case cases[] = {
      {".zelpaq-0123456789", true, false, true},   {".zelpaq-abcdefghij", true, true, false},
      {".zelpaq-klmnopqrst", false, false, false}, {".zelpaq-012345678", true, false, false},
      {"a.zelpaq-0123456789", true, false, false},
  };
  std::vector<UniqueFd> locks;
  for (const Case& c : cases) {
    const std::string path = Write(c.name, 128, 0x11);
    if (c.old) {
      const struct timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), hourAgo, 0), 0);
    }
    if (c.locked) {
      locks.emplace_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(locks.back().get(), LOCK_EX | LOCK_NB), 0);
    }
  }
  SaveImageFile((dir_ / "target.psg").string(), NewImage());
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir_ / c.name), !c.removed) << c.name;
}

}  // namespace
}  // namespace zelpaq
