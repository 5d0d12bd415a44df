// SPDX-License-Identifier: GPL-3.0-or-later
// A write read back after its cool-down: every byte of a write session spoilt
// on its way into the pager, with and without the read back; what the read
// back finds and what it costs on the pager's clock.
#include <gtest/gtest.h>

#include <chrono>

#include "ops/CoolDown.h"
#include "ops/ReadBack.h"
#include "ops_test_support.h"

namespace zelpaq::test {
namespace {

enum class Op { Write, Pass };
const char* Name(Op op) { return op == Op::Write ? "write" : "pass"; }

bool RunOp(Bench& bench, Op op, const PagerImage& image) {
  return op == Op::Write ? bench.write(image) : bench.pass(image);
}

ReadBack ReadBackOn(Bench& bench, const PagerImage& image) {
  return ReadBackAfterWrite(bench.ops, bench.lport, bench.host, kBase, kPassword.data(), image);
}

// Bytes of a write session, in both directions: 0-1 password, 2 the answer,
// 3 the write command, 4-133 the block, 134 the read command, 135-264 the
// read-back, 265 the confirm, 266 the closing byte.
constexpr int kSessionBytes = 2 + 1 + 1 + (kL + 2) + 1 + (kL + 2) + 1 + 1;
constexpr int kConfirm = kSessionBytes - 2;

// What the protocol gives for byte K inverted as the pager reads it. Bytes the
// pager sends are not read by it; the write's own read-back finds everything
// spoilt up to the read command; the confirm has no answer, so the write ends
// complete with the pager holding nothing: the one false Completion. The
// closing byte comes after the store.
struct Expected {
  StatusIndex status;
  bool held;  // the pager's memory is the image afterwards
};
Expected WithoutReadBack(int k) {
  if (k <= 1) return {StatusIndex::kPasswordError, false};
  if (k == 2) return {StatusIndex::kWriteDone, true};
  if (k <= 4 + kL + 2) return {StatusIndex::kChecksumError, false};  // write command, block, read command
  if (k < kConfirm) return {StatusIndex::kWriteDone, true};          // the read-back
  if (k == kConfirm) return {StatusIndex::kWriteDone, false};
  return {StatusIndex::kWriteDone, true};
}

TEST(ReadBack, EveryByteOfAWriteSessionSpoiltWithoutReadingBack) {
  const PagerImage image = DistinctImage();
  std::vector<int> falseCompletions;
  for (int k = 0; k < kSessionBytes; ++k) {
    for (const Op op : {Op::Write, Op::Pass}) {
      SCOPED_TRACE("byte " + std::to_string(k) + ", " + Name(op));
      WireFaults faults;
      faults.flipByte = k;
      Bench bench({}, faults);
      const Expected want = WithoutReadBack(k);
      EXPECT_EQ(RunOp(bench, op, image), want.status == StatusIndex::kWriteDone);
      EXPECT_EQ(bench.last.status, want.status);
      EXPECT_EQ(bench.protocol.memory() == image, want.held);
      EXPECT_TRUE(bench.portLeftIdle());
      if (op == Op::Write && want.status == StatusIndex::kWriteDone && bench.protocol.memory() != image) {
        falseCompletions.push_back(k);
      }
    }
  }
  EXPECT_EQ(falseCompletions, std::vector<int>{kConfirm});
}

// With the read back, no byte of the session makes a write complete while
// the pager's memory differs from the image: the spoilt confirm is found, and
// every other byte is found as before or does no harm.
TEST(ReadBack, NoSpoiltByteOfAWriteSessionEndsCompleteWhenReadBack) {
  const PagerImage image = DistinctImage();
  for (int k = 0; k < kSessionBytes; ++k) {
    for (const Op op : {Op::Write, Op::Pass}) {
      SCOPED_TRACE("byte " + std::to_string(k) + ", " + Name(op));
      WireFaults faults;
      faults.flipByte = k;
      Bench bench({}, faults);
      const Expected want = WithoutReadBack(k);
      bool complete = RunOp(bench, op, image);
      if (complete) {
        const ReadBack back = ReadBackOn(bench, image);
        complete = back.result == ReadBackResult::Held;
        EXPECT_EQ(back.result, want.held ? ReadBackResult::Held : ReadBackResult::Differs);
        EXPECT_EQ(bench.host.lastStatus(), want.held ? Text(StatusIndex::kWriteDone) : kNotHeldText);
        EXPECT_EQ(bench.protocol.sessions(), 2) << "one read after the write";
      }
      EXPECT_EQ(complete, want.held);
      EXPECT_EQ(bench.protocol.memory() == image, want.held);
      EXPECT_TRUE(bench.portLeftIdle());
    }
  }
}

// What the read back finds, for a pager of either layout: a legacy pager holds
// no bytes 42-45 and is compared on what it can hold; the first byte that
// differs is named in the pager's layout; a pager that does not answer the
// read leaves it unknown; a stop ends it.
TEST(ReadBack, FindsWhatThePagerHolds) {
  struct Case {
    const char* name;
    std::uint8_t answer;
    std::optional<int> flip;
    bool deaf = false;
    bool stop = false;
    ReadBackResult result;
    std::string detail;
  };
  const Case cases[] = {
      {"current layout", answers::kCurrent, std::nullopt, false, false, ReadBackResult::Held,
       "read back: the pager holds the image written"},
      {"legacy layout", 0x41, std::nullopt, false, false, ReadBackResult::Held,
       "read back: the pager holds the image written"},
      {"current layout, confirm spoilt", answers::kCurrent, kConfirm, false, false, ReadBackResult::Differs,
       "read back: byte 0 differs: sent 0x03, the pager holds 0x12"},
      {"legacy layout, confirm spoilt", 0x41, kConfirm, false, false, ReadBackResult::Differs,
       "read back: byte 0 differs: sent 0x03, the pager holds 0x12"},
      {"no answer to the read", answers::kCurrent, std::nullopt, true, false, ReadBackResult::NotRead,
       "read back: Send Command To Pager Error !; whether the pager holds the image is not known"},
      {"stopped in the cool-down", answers::kCurrent, std::nullopt, false, true, ReadBackResult::Stopped,
       "read back: stopped"},
  };
  const PagerImage image = DistinctImage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProtocolConfig config;
    config.answer = c.answer;
    WireFaults faults;
    faults.flipByte = c.flip;
    Bench bench(config, faults);
    ASSERT_TRUE(bench.write(image));
    bench.recorder.deaf = c.deaf;
    if (c.stop) bench.cancel.requestNow();
    const int sessions = bench.protocol.sessions();
    const ReadBack back = ReadBackOn(bench, image);
    EXPECT_EQ(back.result, c.result);
    EXPECT_EQ(ReadBackDetail(back), c.detail);
    EXPECT_EQ(bench.protocol.sessions(), sessions + (c.stop ? 0 : 1)) << "a deaf pager still powers up";
    EXPECT_TRUE(bench.portLeftIdle());
  }
}

// The read back costs the write's cool-down and one read: on the pager's
// clock about 5.6 s a pager (1.5 s of rest, 4.1 s of reading, its beep
// included).
TEST(ReadBack, CostsTheCoolDownAndOneRead) {
  const PagerImage image = DistinctImage();
  Bench reading;
  const Nanos readStart = reading.clock.now();
  ASSERT_TRUE(reading.read());
  const Nanos read = reading.clock.now() - readStart;

  Bench bench;
  ASSERT_TRUE(bench.write(image));
  const Nanos start = bench.clock.now();
  ASSERT_EQ(ReadBackOn(bench, image).result, ReadBackResult::Held);
  const Nanos cost = bench.clock.now() - start;
  EXPECT_EQ(cost, kWriteCoolDown.length() + read);
  const double seconds = std::chrono::duration<double>(cost).count();
  EXPECT_GT(seconds, 5.5);
  EXPECT_LT(seconds, 5.8);
  RecordProperty("read_back_seconds", std::to_string(seconds));
}

}  // namespace
}  // namespace zelpaq::test
