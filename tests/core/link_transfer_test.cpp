// SPDX-License-Identifier: GPL-3.0-or-later
// Byte transfer in its three timings against the virtual pager.
#include <gtest/gtest.h>

#include <string>

#include "link_test_support.h"

namespace zelpaq {
namespace {

using test::kBase;
using test::kVariants;
using test::Rig;
using test::Units;
using test::Variant;

// Time of the status read that found Sclk released: the answered request.
Nanos AnswerTime(const std::vector<test::Access>& log) {
  for (const test::Access& a : log)
    if (!a.write && a.address == kBase + 1 && (a.value & lines::kSclk)) return a.at;
  return Nanos(-1);
}

std::string Bits(const std::vector<int>& bits) {
  std::string s;
  for (const int b : bits) s += static_cast<char>('0' + b);
  return s;
}

TEST(LinkSend, ClocksTheBitsMsbFirstWithEqualPhases) {
  struct Case {
    std::uint8_t value;
    const char* levels;  // Sdata out in the eight low phases
  };
  const Case cases[] = {{0x5A, "01011010"}, {0x00, "00000000"}, {0xFF, "11111111"},
                        {0xA5, "10100101"}, {0xC3, "11000011"}, {0x01, "00000001"}};
  for (const Variant& v : kVariants) {
    for (const int d : {1, 2}) {
      for (const Case& c : cases) {
        Rig rig;
        rig.ready();
        rig.protocol.expectFromPc();
        SCOPED_TRACE("k=" + std::to_string(v.k) + " d=" + std::to_string(d) + " value " + std::to_string(c.value));
        ASSERT_EQ((rig.lport.*v.send)(kBase, c.value, 4000, d), 0);
        EXPECT_EQ(rig.protocol.received, std::vector<std::uint8_t>{c.value});
        EXPECT_EQ(rig.pager.violations(), 0);
        EXPECT_EQ(Bits(test::SdataAtRisingEdges(rig.recorder.log)), c.levels);

        const Nanos answered = AnswerTime(rig.recorder.log);
        EXPECT_EQ(rig.clock.now() - answered, 17 * v.k * Units(d)) << "17 x k x d units per byte";
        const auto phases = test::SclkPhases(rig.recorder.log, answered);
        ASSERT_EQ(phases.size(), 16u);
        for (const test::Phase& p : phases) EXPECT_EQ(p.length, v.k * Units(d));
        EXPECT_EQ(rig.port.dataRegister(), 0xFD) << "both lines released at the end";
      }
    }
  }
}

TEST(LinkSend, DataChangesOnlyWhileSclkIsLowExceptTheFinalRelease) {
  for (const std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x5A}}) {
    Rig rig;
    rig.ready();
    rig.protocol.expectFromPc();
    ASSERT_EQ(rig.lport.TxData2(kBase, value, 4000, 1), 0);
    const auto writes = rig.recorder.dataWrites();
    ASSERT_GE(writes.size(), 3u);
    // writes[0..1] are the request, the last one the release.
    for (std::size_t i = 2; i + 1 < writes.size(); ++i) {
      if ((writes[i] ^ writes[i - 1]) & lines::kSdata) {
        EXPECT_FALSE(writes[i] & lines::kSclk) << "write " << i;
      }
    }
    const std::uint8_t beforeRelease = writes[writes.size() - 2];
    EXPECT_EQ(writes.back(), 0xFD);
    EXPECT_EQ((beforeRelease & lines::kSdata) != 0, (value & 1) != 0) << "a final 1 leaves nothing to release";
  }
}

TEST(LinkReceive, AssemblesTheBitsMsbFirst) {
  for (const Variant& v : kVariants) {
    for (const std::uint8_t value : {std::uint8_t{0xFF}, std::uint8_t{0x00}, std::uint8_t{0x5A}, std::uint8_t{0x81}}) {
      Rig rig;
      rig.ready();
      rig.protocol.sendToPc(value);
      SCOPED_TRACE("k=" + std::to_string(v.k) + " value " + std::to_string(value));
      EXPECT_EQ((rig.lport.*v.receive)(kBase, 4000, 1), value);
      EXPECT_EQ(rig.pager.violations(), 0);
      const Nanos answered = AnswerTime(rig.recorder.log);
      EXPECT_EQ(rig.clock.now() - answered, 17 * v.k * Units(1));
      // The PC hands the data line over at once.
      const auto writes = rig.recorder.dataWrites();
      ASSERT_GE(writes.size(), 3u);
      EXPECT_EQ(writes[2], 0xFD);
    }
  }
}

TEST(LinkTransfer, KeepsStepAcrossMixedBytes) {
  Rig rig;
  rig.ready();
  const std::vector<std::uint8_t> toPager = {0x91, 0x74, 0xA5, 0x3C, 0xC3};
  const std::vector<std::uint8_t> fromPager = {0x51, 0x00, 0xFF, 0x80, 0x7E};
  for (std::size_t i = 0; i < toPager.size(); ++i) {
    rig.protocol.expectFromPc();
    rig.protocol.sendToPc(fromPager[i]);
  }
  for (std::size_t i = 0; i < toPager.size(); ++i) {
    const Variant& v = kVariants[i % 3];
    ASSERT_EQ((rig.lport.*v.send)(kBase, toPager[i], 2000, 1), 0) << i;
    EXPECT_EQ((rig.lport.*v.receive)(kBase, 2000, 1), fromPager[i]) << i;
  }
  EXPECT_EQ(rig.protocol.received, toPager);
  EXPECT_EQ(rig.pager.violations(), 0);
  rig.pager.lines(rig.clock.now());  // the pager is brought up to date by an access
  EXPECT_EQ(rig.pager.bytes(), 10);
}

TEST(LinkTransfer, UnansweredRequestTimesOutWithoutAnyClockPulse) {
  WireFaults mute;
  mute.stopAfterBytes = 0;
  for (const Variant& v : kVariants) {
    for (const int timeout : {0, 1, 4000}) {
      for (const bool sending : {true, false}) {
        Rig rig({}, mute);
        rig.ready();
        SCOPED_TRACE("k=" + std::to_string(v.k) + " timeout " + std::to_string(timeout) +
                     (sending ? " send" : " receive"));
        const Nanos start = rig.clock.now();
        const int result =
            sending ? (rig.lport.*v.send)(kBase, 0x5A, timeout, 1) : (rig.lport.*v.receive)(kBase, timeout, 1);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(rig.clock.now() - start, Units(timeout));
        // Sclk out 1 (no change from 0xFD), Sdata out 0, and nothing else.
        EXPECT_EQ(rig.recorder.dataWrites(), (std::vector<std::uint8_t>{0xFD, 0xED}));
        EXPECT_EQ(rig.lport.InPort(kBase + 1) & lines::kSclk, 0) << "the pager still holds Sclk";
      }
    }
  }
}

TEST(LinkTransfer, TimeOutZeroStillLooksOnce) {
  WireTiming instant;
  instant.answerLatency = Nanos(0);
  Rig rig(instant);
  rig.ready();
  rig.protocol.expectFromPc();
  rig.protocol.sendToPc(0x42);
  EXPECT_EQ(rig.lport.TxData(kBase, 0x24, 0, 1), 0);
  EXPECT_EQ(rig.lport.RxData(kBase, 0, 1), 0x42);
  EXPECT_EQ(rig.protocol.received, std::vector<std::uint8_t>{0x24});
}

// Each wait point is k delays of d units on one chain of deadlines: every
// Sclk phase lasts k x d units, and the wait point sleeps once, so a host
// that wakes late pays that lateness once per phase, not k times.
TEST(LinkTransfer, EveryWaitPointLastsKTimesDWithOneWakeUp) {
  for (const Variant& v : kVariants) {
    for (const int d : {1, 2, 5}) {
      for (const Nanos late : {Nanos(0), Nanos(37'000)}) {
        SCOPED_TRACE("k=" + std::to_string(v.k) + " d=" + std::to_string(d) + " late " + std::to_string(late.count()));
        test::SpanClock clock;
        clock.late = late;
        test::LoopbackPort io;  // nobody holds Sclk: the request is answered at once
        io.data = 0xFD;
        test::RecordingPort recorder(io, clock);
        SilentTone tone;
        LPort lport(recorder, clock, tone);
        const Nanos point = v.k * Units(d);

        ASSERT_EQ((lport.*v.send)(kBase, 0x5A, 0, d), 0);
        const Nanos sent = clock.now();
        // From the answered request: an opening wait point, 16 phases between
        // the edges, and the closing one before Sdata is released.
        const auto sending = test::SclkPhases(recorder.log, AnswerTime(recorder.log));
        ASSERT_EQ(sending.size(), 16u);
        for (const test::Phase& p : sending) EXPECT_EQ(p.length, point + late);
        EXPECT_EQ(sent - sending.back().start - sending.back().length, point + late) << "closing wait point";

        recorder.log.clear();
        EXPECT_EQ((lport.*v.receive)(kBase, 0, d), 0xFF) << "nothing pulls Sdata low";
        const auto receiving = test::SclkPhases(recorder.log, AnswerTime(recorder.log));
        ASSERT_EQ(receiving.size(), 16u);
        EXPECT_EQ(receiving.front().length, Nanos(0)) << "the data line is handed over with no wait";
        for (std::size_t i = 1; i < receiving.size(); ++i) EXPECT_EQ(receiving[i].length, point + late) << i;
        EXPECT_EQ(clock.now() - receiving.back().start - receiving.back().length, 2 * (point + late))
            << "the last bit's high phase and the closing wait point";

        EXPECT_EQ(clock.now(), 2 * 17 * (point + late));
        EXPECT_EQ(clock.spans, std::vector<Nanos>(2 * 17, point)) << "one sleep per wait point, to its last deadline";
      }
    }
  }
}

}  // namespace
}  // namespace zelpaq
