// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile pagers: random answers, random refusals and random timing. Whatever
// they do, an operation must end, leave the port idle and given back, and never
// report success for a block it did not get back intact.
#include <gtest/gtest.h>

#include <random>

#include "ops_test_support.h"

namespace zelpaq::test {
namespace {

// A pager that mostly follows the protocol but now and then lies: refuses a
// request, flips bits of what it sends, or turns the direction round.
class HostileProtocol final : public PagerProtocol {
 public:
  HostileProtocol(PagerProtocol& honest, std::mt19937& rng, double mischief)
      : honest_(honest), rng_(rng), mischief_(mischief) {}
  void powerUp() override { honest_.powerUp(); }
  void powerDown() override { honest_.powerDown(); }
  bool expectsByteFromPc() override { return roll() ? !honest_.expectsByteFromPc() : honest_.expectsByteFromPc(); }
  void byteFromPc(std::uint8_t value) override { honest_.byteFromPc(value); }
  std::uint8_t byteToPc() override {
    const std::uint8_t value = honest_.byteToPc();
    return roll() ? static_cast<std::uint8_t>(value ^ (1u << (rng_() % 8))) : value;
  }
  bool answersRequest() override { return !roll() && honest_.answersRequest(); }
  int phaseUnits() override { return honest_.phaseUnits(); }
  int phaseUnitsOf(std::uint8_t value) override { return honest_.phaseUnitsOf(value); }

 private:
  bool roll() { return std::uniform_real_distribution<double>(0, 1)(rng_) < mischief_; }
  PagerProtocol& honest_;
  std::mt19937& rng_;
  double mischief_;
};

Nanos RandomMicros(std::mt19937& rng, int lo, int hi) {
  return std::chrono::microseconds(std::uniform_int_distribution<int>(lo, hi)(rng));
}

TEST(HostilePager, NeverFoolsTheOperations) {
  std::mt19937 rng(20240517);
  int successes = 0;
  for (int run = 0; run < 60; ++run) {
    WireTiming timing;
    timing.bootTime = RandomMicros(rng, 0, 20000);
    timing.handshakeStep = RandomMicros(rng, 0, 3000);
    timing.answerLatency = RandomMicros(rng, 0, 3000);
    timing.dataLatency = RandomMicros(rng, 0, 1600);  // past a k=3 low phase now and then
    timing.busyAfterByte = RandomMicros(rng, 0, 2000);
    WireFaults faults;
    if (rng() % 4 == 0) faults.lateAnswer = RandomMicros(rng, 0, 5000);
    ProtocolConfig config;
    config.answer = std::array<std::uint8_t, 4>{0x51, 0x53, 0x41, 0x00}[rng() % 4];
    const PagerImage memory = rng() % 2 ? NewImage() : DistinctImage();

    VirtualClock clock;
    ProgrammingProtocol honest(memory, config);
    HostileProtocol hostile(honest, rng, std::uniform_real_distribution<double>(0, 0.02)(rng));
    VirtualPager pager(hostile, timing, faults);
    VirtualPort port(pager, clock, kBase);
    CountingPort io(port);
    SilentTone tone;
    LPort lport(io, clock, tone);
    RecordingHost host(clock);
    PagerOperations ops(lport, host);

    const int which = static_cast<int>(rng() % 3);
    const PagerImage image = DistinctImage();
    OperationResult result;
    ASSERT_NO_THROW({
      result = which == 0   ? ops.ReadPager(kBase, kPassword.data(), kL)
               : which == 1 ? ops.WritePager(kBase, kPassword.data(), image.data(), kL)
                            : ops.RepeatWritePager(kBase, kPassword.data(), image.data(), kL);
    }) << "run "
       << run;
    const bool ok = result.ok;

    EXPECT_EQ(port.dataRegister(), lines::kIdle) << "run " << run;
    EXPECT_FALSE(pager.powered()) << "run " << run;
    EXPECT_EQ(io.claims, 1);
    EXPECT_EQ(io.releases, 1);
    EXPECT_EQ(ok, result.status == (which == 0 ? StatusIndex::kReadDone : StatusIndex::kWriteDone)) << "run " << run;
    EXPECT_EQ(host.progress() == host.maximum(), ok) << "run " << run;
    if (!ok) continue;
    ++successes;
    const auto& rx = ops.ReceiveBuffer;
    EXPECT_EQ(Checksum(rx.data(), kImageSize), rx[kImageSize] | rx[kImageSize + 1] << 8) << "run " << run;
    if (which != 0) {
      EXPECT_TRUE(std::equal(rx.begin(), rx.begin() + kL + 2, ops.TransmitBuffer.begin())) << "run " << run;
    }
  }
  // The mischief is mild enough that some runs get through; otherwise the
  // checks above on a success would never run.
  EXPECT_GT(successes, 0);
}

TEST(HostilePager, NoiseNeverPassesForAWrite) {
  // A pager that answers requests with random bytes in random directions: its
  // read-back cannot match 128 bytes.
  class Noise final : public PagerProtocol {
   public:
    explicit Noise(std::mt19937& rng) : rng_(rng) {}
    void powerUp() override {}
    bool expectsByteFromPc() override { return rng_() % 2 == 0; }
    void byteFromPc(std::uint8_t) override {}
    std::uint8_t byteToPc() override { return static_cast<std::uint8_t>(rng_()); }
    bool answersRequest() override { return rng_() % 50 != 0; }

   private:
    std::mt19937& rng_;
  };
  std::mt19937 rng(7);
  for (int run = 0; run < 20; ++run) {
    VirtualClock clock;
    Noise noise(rng);
    VirtualPager pager(noise);
    VirtualPort port(pager, clock, kBase);
    SilentTone tone;
    LPort lport(port, clock, tone);
    RecordingHost host(clock);
    PagerOperations ops(lport, host);
    const PagerImage image = DistinctImage();
    EXPECT_FALSE(run % 2 ? ops.RepeatWritePager(kBase, kPassword.data(), image.data(), kL)
                         : ops.WritePager(kBase, kPassword.data(), image.data(), kL));
    EXPECT_EQ(port.dataRegister(), lines::kIdle);
  }
}

}  // namespace
}  // namespace zelpaq::test
