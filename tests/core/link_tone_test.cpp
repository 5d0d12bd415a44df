// SPDX-License-Identifier: GPL-3.0-or-later
// Tones: finding and driving the PC speaker's input device on a fake tree,
// and a sound device that is busy or stuck, which must never hold up the link.
#include <gtest/gtest.h>
#include <linux/input.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "link/DeviceTone.h"
#include "link/SystemTones.h"
#include "ops_test_support.h"
#include "temp_dir_test.h"

namespace zelpaq {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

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

TEST(ToneSystem, AlwaysGivesATone) { EXPECT_NE(MakeSystemTone(), nullptr); }

// A sound device scripted by the test: it opens, is busy, or does not return
// from opening until the test lets it. What it went through is kept in a
// record that outlives it.
class FakePcm final : public PcmBackEnd {
 public:
  enum class Opening { Works, Busy, NeverReturns };
  struct Record {
    std::mutex mutex;
    std::condition_variable changed;
    bool letOpen = false;  // a blocked open returns
    int opens = 0;
    int closes = 0;
    std::vector<int> played;  // each frequency as it started
    std::vector<std::string> logged;
    bool destroyed = false;

    // Waits, in real time but bounded, until `done` holds.
    template <typename Done>
    bool waitUntil(Done done) {
      std::unique_lock lock(mutex);
      return changed.wait_for(lock, 10s, done);
    }
    template <typename Change>
    void update(Change change) {
      {
        const std::lock_guard lock(mutex);
        change();
      }
      changed.notify_all();
    }
  };

  FakePcm(std::shared_ptr<Record> record, Opening opening) : record_(std::move(record)), opening_(opening) {}
  ~FakePcm() override {
    record_->update([&] { record_->destroyed = true; });
  }

  bool open(std::string& why) override {
    record_->update([&] { ++record_->opens; });
    if (opening_ == Opening::Busy) {
      why = "Device or resource busy";
      return false;
    }
    if (opening_ == Opening::NeverReturns) record_->waitUntil([&] { return record_->letOpen; });
    last_ = 0;
    return true;
  }
  bool play(int frequencyHz) override {
    if (frequencyHz != last_) record_->update([&] { record_->played.push_back(frequencyHz); });
    last_ = frequencyHz;
    std::this_thread::sleep_for(1ms);  // a device takes its time too
    return true;
  }
  void close() override {
    record_->update([&] { ++record_->closes; });
  }

 private:
  std::shared_ptr<Record> record_;
  Opening opening_;
  int last_ = 0;
};

std::unique_ptr<Tone> ToneOn(const std::shared_ptr<FakePcm::Record>& record, FakePcm::Opening opening) {
  return MakeDeviceTone(std::make_unique<FakePcm>(record, opening),
                        [record](const std::string& why) { record->update([&] { record->logged.push_back(why); }); });
}

TEST(DeviceTone, PlaysEachBeepOnItsOwnOpeningOfTheDevice) {
  const auto record = std::make_shared<FakePcm::Record>();
  {
    const std::unique_ptr<Tone> tone = ToneOn(record, FakePcm::Opening::Works);
    tone->start(1000);
    ASSERT_TRUE(record->waitUntil([&] { return record->played.size() == 1; }));
    tone->stop();
    ASSERT_TRUE(record->waitUntil([&] { return record->closes == 1; }));
    tone->start(1200);
    ASSERT_TRUE(record->waitUntil([&] { return record->played.size() == 2; }));
  }  // destroyed while sounding: the device is closed and given back
  EXPECT_TRUE(record->waitUntil([&] { return record->destroyed; }));
  EXPECT_EQ(record->played, (std::vector<int>{1000, 1200}));
  EXPECT_EQ(record->opens, 2);
  EXPECT_EQ(record->closes, 2);
  EXPECT_TRUE(record->logged.empty());
}

TEST(DeviceTone, ABusyDeviceGivesSilentBeepsSaidOnce) {
  const auto record = std::make_shared<FakePcm::Record>();
  {
    const std::unique_ptr<Tone> tone = ToneOn(record, FakePcm::Opening::Busy);
    for (int beep = 1; beep <= 3; ++beep) {
      tone->start(1200);
      ASSERT_TRUE(record->waitUntil([&] { return record->opens == beep; }));  // tried again for each beep
      tone->stop();
    }
  }
  EXPECT_TRUE(record->played.empty());
  EXPECT_EQ(record->logged, std::vector<std::string>{"Device or resource busy"});
}

// A sound device that never returns from opening holds up nothing: the beeps
// keep their length on the link's clock, the operation reaches PortIdle, a
// cancelled one too, and the tone can still be destroyed.
TEST(DeviceTone, ADeviceThatNeverOpensHoldsUpNoOperation) {
  using namespace test;
  enum class Scenario { Read, FailedWrite, CancelledWrite };
  // Runs the operation with `tone`; returns the virtual time it took.
  const auto run = [](Tone& tone, Scenario scenario) {
    VirtualClock clock;
    ProgrammingProtocol protocol(NewImage());
    WireFaults faults;
    faults.absent = scenario == Scenario::FailedWrite;
    VirtualPager pager(protocol, {}, faults);
    VirtualPort port(pager, clock, kBase);
    Stop cancel;
    if (scenario == Scenario::CancelledWrite) cancel.requestNow();
    LPort lport(port, clock, tone, &cancel);
    RecordingHost host(clock);
    PagerOperations ops(lport, host);
    const bool ok = (scenario == Scenario::Read ? ops.ReadPager(kBase, kPassword.data(), kL)
                                                : ops.WritePager(kBase, kPassword.data(), DistinctImage().data(), kL))
                        .ok;
    EXPECT_EQ(ok, scenario == Scenario::Read);
    EXPECT_EQ(port.dataRegister(), lines::kIdle);
    EXPECT_FALSE(pager.powered());
    return clock.now();
  };
  const auto record = std::make_shared<FakePcm::Record>();
  // Held up means not done within a generous bound; the device is then let
  // go, so that a failing test still ends.
  const auto inTime = [&](const std::future<void>& done) {
    if (done.wait_for(10s) == std::future_status::ready) return true;
    record->update([&] { record->letOpen = true; });
    return false;
  };
  std::unique_ptr<Tone> stuck = ToneOn(record, FakePcm::Opening::NeverReturns);
  // The first beep sends the device into its opening, which never returns.
  auto first = std::async(std::launch::async, [&] {
    stuck->start(1000);
    record->waitUntil([&] { return record->opens == 1; });
    stuck->stop();
  });
  ASSERT_TRUE(inTime(first)) << "stopping the beep was held up";
  SilentTone silent;
  for (const Scenario scenario : {Scenario::Read, Scenario::FailedWrite, Scenario::CancelledWrite}) {
    SCOPED_TRACE(static_cast<int>(scenario));
    Nanos took{0};
    auto done = std::async(std::launch::async, [&] { took = run(*stuck, scenario); });
    ASSERT_TRUE(inTime(done)) << "the tone held up the operation";
    EXPECT_EQ(took, run(silent, scenario)) << "each beep keeps its length on the link's clock";
  }
  EXPECT_EQ(record->opens, 1) << "still in its first opening";

  auto destroyed = std::async(std::launch::async, [&] { stuck.reset(); });
  ASSERT_TRUE(inTime(destroyed)) << "destroying the tone was held up";
  // Let the device go: the worker left behind ends and frees it.
  record->update([&] { record->letOpen = true; });
  EXPECT_TRUE(record->waitUntil([&] { return record->destroyed; }));
  EXPECT_TRUE(record->played.empty()) << "the beeps were over by then";
}

}  // namespace
}  // namespace zelpaq
