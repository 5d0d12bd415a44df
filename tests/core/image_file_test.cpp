#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <fstream>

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
  struct Case { std::size_t size; std::size_t replaced; };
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
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_THROW(SaveImageFile(path, NewImage()), ImageFileError);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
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

}  // namespace
}  // namespace zelpaq
