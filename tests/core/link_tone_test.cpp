// Finding and driving the PC speaker's input device, on a fake tree.
#include <gtest/gtest.h>
#include <linux/input.h>
#include <unistd.h>

#include <fstream>

#include "link/SystemTones.h"
#include "temp_dir_test.h"

namespace zelpaq {
namespace {
namespace fs = std::filesystem;

class ToneTree : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    root_ = dir_;
    dev_ = root_ / "dev-input";
    sys_ = root_ / "sys-input";
    fs::create_directories(dev_ / "by-path");
    fs::create_directories(sys_);
  }
  void addEvent(int n, const std::string& name) {
    fs::create_directories(sys_ / ("event" + std::to_string(n)) / "device");
    std::ofstream(sys_ / ("event" + std::to_string(n)) / "device" / "name") << name << "\n";
    std::ofstream(dev_ / ("event" + std::to_string(n)));
  }
  fs::path root_, dev_, sys_;
};

TEST_F(ToneTree, FindsTheSpeakerByPathOrByName) {
  EXPECT_TRUE(FindPcSpeaker(dev_, sys_).empty());
  addEvent(0, "AT Translated Set 2 keyboard");
  addEvent(3, "PC Speaker");
  EXPECT_EQ(FindPcSpeaker(dev_, sys_), dev_ / "event3");
  // The by-path link wins when there is one.
  fs::create_symlink("../event5", dev_ / "by-path" / "platform-pcspkr-event-spkr");
  EXPECT_EQ(FindPcSpeaker(dev_, sys_), dev_ / "event5");
}

TEST_F(ToneTree, SpeakerToneWritesToneEventsAndSilenceAtTheEnd) {
  const fs::path node = dev_ / "event3";
  std::ofstream(node).close();
  {
    std::unique_ptr<Tone> tone = MakePcSpeakerTone(node);
    ASSERT_NE(tone, nullptr);
    tone->start(1000);
    tone->stop();
    tone->start(1200);
  }  // destroyed while sounding: it falls silent
  std::ifstream in(node, std::ios::binary);
  std::vector<int> values;
  input_event event{};
  while (in.read(reinterpret_cast<char*>(&event), sizeof event)) {
    EXPECT_EQ(event.type, EV_SND);
    EXPECT_EQ(event.code, SND_TONE);
    values.push_back(event.value);
  }
  EXPECT_EQ(values, (std::vector<int>{1000, 0, 1200, 0}));
}

TEST_F(ToneTree, NoDeviceMeansNoSpeakerTone) {
  EXPECT_EQ(MakePcSpeakerTone(""), nullptr);
  EXPECT_EQ(MakePcSpeakerTone(dev_ / "missing"), nullptr);
}

TEST(ToneSystem, AlwaysGivesATone) {
  EXPECT_NE(MakeSystemTone(), nullptr);
}

}  // namespace
}  // namespace zelpaq
