// SPDX-License-Identifier: GPL-3.0-or-later
// Complete operations against a well-behaved virtual pager of either layout.
#include <gtest/gtest.h>

#include "ops_test_support.h"

namespace zelpaq::test {
namespace {

std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct ReadCase {
  const char* name;
  std::uint8_t answer;
  bool legacy;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadComplete : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadComplete, FetchesTheBlockAsThePagerKeepsIt) {
  const ReadCase c = GetParam();
  const PagerImage image = DistinctImage();
  const PagerImage memory = c.legacy ? ToLegacyLayout(image) : image;
  ProtocolConfig config;
  config.answer = c.answer;
  Bench bench(config, {}, memory);

  ASSERT_TRUE(bench.read());

  const auto block = BlockOf(memory);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), bench.ops.ReceiveBuffer.begin()));
  EXPECT_EQ(bench.recorder.fromPc, (std::vector<std::uint8_t>{0x74, 0x91, 0xA5, 0xC3}));
  EXPECT_EQ(bench.recorder.toPc, Concat({{c.answer}, block}));
  EXPECT_EQ(bench.last.layout, c.legacy ? Layout::Legacy : Layout::Current);
  EXPECT_EQ(bench.last.answer, c.answer);
  EXPECT_EQ(bench.last.status, StatusIndex::kReadDone);
  EXPECT_EQ(bench.last.step, 6);
  EXPECT_EQ(bench.host.maximum(), kL + 8);
  EXPECT_EQ(bench.host.progress(), kL + 8);
  EXPECT_EQ(bench.host.texts(),
            (std::vector<std::string>{Text(StatusIndex::kReadStart), Text(StatusIndex::kReadDone)}));
  EXPECT_EQ(bench.tone.frequencies(), std::vector<int>{1000});
  EXPECT_EQ(bench.pager.violations(), 0);
  EXPECT_TRUE(bench.portLeftIdle());
}

INSTANTIATE_TEST_SUITE_P(Answers, ReadComplete,
                         ::testing::Values(ReadCase{"Current51", 0x51, false}, ReadCase{"Current53", 0x53, false},
                                           ReadCase{"Legacy41", 0x41, true}, ReadCase{"Legacy52", 0x52, true},
                                           ReadCase{"LegacyFF", 0xFF, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The Read command's read: the record comes back in the current layout, a
// legacy pager's four missing bytes from the caller's image, and the layout
// travels with the record.
TEST(ReadRecord, HandsBackTheRecordInTheCurrentLayout) {
  const PagerImage image = DistinctImage();
  PagerImage base = NewImage();
  for (std::size_t k = 0; k < pos::kLegacyGapSize; ++k)
    base[pos::kLegacyGapStart + k] = static_cast<std::uint8_t>(0xB0 + k);
  PagerImage fromLegacy = image;
  std::copy_n(base.begin() + pos::kLegacyGapStart, pos::kLegacyGapSize, fromLegacy.begin() + pos::kLegacyGapStart);

  struct Case {
    std::uint8_t answer;
    Layout layout;
    PagerImage memory;
    PagerImage expected;
  };
  for (const Case& c :
       {Case{0x53, Layout::Current, image, image}, Case{0x41, Layout::Legacy, ToLegacyLayout(image), fromLegacy}}) {
    ProtocolConfig config;
    config.answer = c.answer;
    Bench bench(config, {}, c.memory);
    const RecordRead read = bench.ops.ReadRecord(kBase, kPassword.data(), base);
    const std::optional<PagerRecord>& record = read.record;
    ASSERT_TRUE(record) << int(c.answer);
    EXPECT_EQ(record->image, c.expected) << int(c.answer);
    EXPECT_EQ(record->layout, c.layout) << int(c.answer);
    EXPECT_EQ(record->answer, c.answer);
    EXPECT_EQ(read.result.layout, c.layout) << int(c.answer);
    EXPECT_EQ(read.result.status, StatusIndex::kReadDone);
  }
}

TEST(ReadRecord, FailedReadHandsBackNothing) {
  ProtocolConfig config;
  config.answer = 0x41;
  WireFaults faults;
  faults.stopAfterBytes = 10;
  Bench bench(config, faults, ToLegacyLayout(DistinctImage()));
  const RecordRead read = bench.ops.ReadRecord(kBase, kPassword.data(), NewImage());
  EXPECT_FALSE(read.record);
  EXPECT_FALSE(read.result.ok);
  EXPECT_EQ(read.result.status, StatusIndex::kReadError);
}

struct WriteCase {
  const char* name;
  std::uint8_t answer;
  bool legacy;
  bool pass;  // RepeatWritePager instead of WritePager
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteComplete : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteComplete, SendsVerifiesAndConfirmsInThePagersLayout) {
  const WriteCase c = GetParam();
  ProtocolConfig config;
  config.answer = c.answer;
  const PagerImage image = DistinctImage();
  Bench bench(config, {}, c.legacy ? ToLegacyLayout(NewImage()) : NewImage());
  const PagerImage callersCopy = image;

  ASSERT_TRUE(c.pass ? bench.pass(image) : bench.write(image));

  // A legacy pager gets 0..41, 46..127 and 124..127 again, summed afresh.
  const PagerImage sent = c.legacy ? ToLegacyLayout(image) : image;
  if (c.legacy) {
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 42, sent.begin()));
    EXPECT_TRUE(std::equal(image.begin() + 46, image.end(), sent.begin() + 42));
    EXPECT_TRUE(std::equal(image.begin() + 124, image.end(), sent.begin() + 124));
  }
  const auto block = BlockOf(sent);
  EXPECT_EQ(bench.recorder.fromPc, Concat({{0x74, 0x91, 0x5A}, block, {0xA5, 0x3C, 0xC3}}));
  EXPECT_EQ(bench.recorder.toPc, Concat({{c.answer}, block}));
  EXPECT_EQ(bench.protocol.memory(), sent);
  EXPECT_EQ(image, callersCopy);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), bench.ops.TransmitBuffer.begin()));

  EXPECT_EQ(bench.last.status, StatusIndex::kWriteDone);
  EXPECT_EQ(bench.last.step, 9);
  EXPECT_EQ(bench.host.maximum(), 2 * kL + 12);
  EXPECT_EQ(bench.host.progress(), 2 * kL + 12);
  const StatusIndex start = c.pass ? StatusIndex::kRepeatStart : StatusIndex::kWriteStart;
  EXPECT_EQ(bench.host.texts(),
            (std::vector<std::string>{Text(start), Text(StatusIndex::kVerify), Text(StatusIndex::kWriteDone)}));
  // "Verify..." goes up as the last block byte has been sent, before its step counts.
  EXPECT_EQ(bench.host.statuses()[1].progress, kL + 6);
  EXPECT_EQ(bench.tone.frequencies(), std::vector<int>{1000});
  EXPECT_EQ(bench.pager.violations(), 0);
  EXPECT_TRUE(bench.portLeftIdle());
}

INSTANTIATE_TEST_SUITE_P(Layouts, WriteComplete,
                         ::testing::Values(WriteCase{"WriteCurrent", 0x51, false, false},
                                           WriteCase{"WriteLegacy", 0x41, true, false},
                                           WriteCase{"PassCurrent", 0x53, false, true},
                                           WriteCase{"PassLegacy", 0x41, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(WriteEnding, CompletionTextFollowsTheBeep) {
  Bench bench;
  ASSERT_TRUE(bench.write(DistinctImage()));
  const Nanos confirmed = bench.host.stepTimes().back();
  const auto& beep = bench.tone.beeps().at(0);
  // 4 x 100 units, the closing byte (at least 51 units), 5 x 200 units, then the beep.
  EXPECT_GE(beep.start - confirmed, UnitsToNanos(400 + 51 + 1000));
  EXPECT_LT(beep.start - confirmed, UnitsToNanos(400 + 51 + 1000 + 20));
  EXPECT_GE(beep.stop - beep.start, UnitsToNanos(6 * 210));
  EXPECT_GE(bench.host.statuses().back().at, beep.stop);
}

TEST(PassEnding, CompletionTextHalfASecondBeforeTheBeep) {
  Bench bench;
  ASSERT_TRUE(bench.pass(DistinctImage()));
  const Nanos shown = bench.host.statuses().back().at;
  const auto& beep = bench.tone.beeps().at(0);
  EXPECT_EQ(bench.host.lastStatus(), Text(StatusIndex::kWriteDone));
  EXPECT_GE(beep.start - shown, UnitsToNanos(1000));
  EXPECT_LT(beep.start - shown, UnitsToNanos(1010));
}

TEST(ReadEnding, ClosingByteThenBeepThenText) {
  Bench bench;
  ASSERT_TRUE(bench.read());
  const Nanos checked = bench.host.stepTimes().back();
  const auto& beep = bench.tone.beeps().at(0);
  EXPECT_GE(beep.start - checked, UnitsToNanos(51));
  EXPECT_LT(beep.start - checked, UnitsToNanos(80));
  EXPECT_GE(bench.host.statuses().back().at, beep.stop);
}

TEST(Operations, ClosingByteRefusedStillSucceeds) {
  ProtocolConfig config;
  config.ignoreClosing = true;
  for (bool read : {true, false}) {
    Bench bench(config);
    EXPECT_TRUE(read ? bench.read() : bench.write(DistinctImage())) << (read ? "read" : "write");
    EXPECT_EQ(bench.host.lastStatus(), Text(read ? StatusIndex::kReadDone : StatusIndex::kWriteDone));
    EXPECT_EQ(bench.recorder.fromPc.back(), read ? 0xA5 : 0x3C);  // 0xC3 never arrived
    EXPECT_TRUE(bench.portLeftIdle());
  }
}

TEST(Operations, ReceiveBufferKeepsWhatWasNotReceived) {
  WireFaults faults;
  faults.stopAfterBytes = 4 + 50;  // password, answer, command, then 50 block bytes
  Bench bench({}, faults, DistinctImage());
  bench.ops.ReceiveBuffer.fill(0xEE);
  EXPECT_FALSE(bench.read());
  const PagerImage memory = DistinctImage();
  EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + 50, bench.ops.ReceiveBuffer.begin()));
  EXPECT_TRUE(std::all_of(bench.ops.ReceiveBuffer.begin() + 50, bench.ops.ReceiveBuffer.end(),
                          [](std::uint8_t b) { return b == 0xEE; }));
}

}  // namespace
}  // namespace zelpaq::test
