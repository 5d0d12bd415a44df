// SPDX-License-Identifier: GPL-3.0-or-later
// Delays, line waits, the beep and cancellation, on virtual time.
#include <gtest/gtest.h>

#include "link_test_support.h"

namespace zelpaq {
namespace {

using test::kBase;
using test::LoopbackPort;
using test::Units;

struct TimingRig {
  VirtualClock clock;
  LoopbackPort io;
  test::RecordingPort recorder{io, clock};
  test::RecordingTone tone{clock};
  Stop cancel;
  LPort lport{recorder, clock, tone, &cancel};
};

TEST(LinkDelay, TakesExactlyItsUnitsNeverLess) {
  for (const int units : {0, 1, 2, 7, 40, 200, 8000}) {
    TimingRig rig;
    rig.clock.advance(std::chrono::microseconds(123));
    const Nanos start = rig.clock.now();
    rig.lport.Delay(units);
    EXPECT_EQ(rig.clock.now() - start, Units(units)) << units;
  }
}

TEST(LinkDelay, NegativeIsNoDelay) {
  TimingRig rig;
  rig.lport.Delay(-5);
  EXPECT_EQ(rig.clock.now(), Nanos(0));
}

struct WaitCase {
  const char* name;
  int (LPort::*wait)(int, int);
  std::uint8_t hold;  // lines the far end holds low
  bool met;           // whether the wait finds its level
};

const WaitCase kWaits[] = {
    {"SdataHigh released", &LPort::SdataHigh, 0x00, true}, {"SdataHigh held", &LPort::SdataHigh, 0x10, false},
    {"SdataLow held", &LPort::SdataLow, 0x10, true},       {"SdataLow released", &LPort::SdataLow, 0x00, false},
    {"SclkHigh held", &LPort::SclkHigh, 0x20, false},      {"SclkHigh other line held", &LPort::SclkHigh, 0x10, true},
    {"SclkLow held", &LPort::SclkLow, 0x20, true},         {"SclkLow other line held", &LPort::SclkLow, 0x10, false},
};

TEST(LinkLineWait, ReturnsAtOnceWhenMetAndAfterTheFullTimeOutWhenNot) {
  for (const WaitCase& c : kWaits) {
    for (const int timeout : {0, 1, 4000}) {
      TimingRig rig;
      rig.io.data = 0xFD;
      rig.io.hold = c.hold;
      const int result = (rig.lport.*c.wait)(kBase + 1, timeout);
      const Nanos elapsed = rig.clock.now();
      SCOPED_TRACE(std::string(c.name) + " timeout " + std::to_string(timeout));
      EXPECT_EQ(result, c.met ? 0 : -1);
      EXPECT_EQ(elapsed, c.met ? Nanos(0) : Units(timeout));
      EXPECT_GE(rig.recorder.statusReads(), 1);  // even a time-out of 0 looks once
      if (c.met) {
        EXPECT_EQ(rig.recorder.statusReads(), 1);
      }
      for (const test::Access& a : rig.recorder.log) EXPECT_FALSE(a.write) << "a wait drives nothing";
    }
  }
}

// The line is read before the deadline is tested: a level that appears in
// the pass in which the time runs out still counts.
TEST(LinkLineWait, LevelFoundInTheLastPassCounts) {
  struct ReleaseAtDeadline : LoopbackPort {
    VirtualClock* clock;
    Nanos at;
    std::uint8_t in(int address) override {
      if (clock->now() >= at) hold = 0;
      return LoopbackPort::in(address);
    }
  };
  VirtualClock clock;
  ReleaseAtDeadline io;
  io.clock = &clock;
  io.at = Units(10);
  io.data = 0xFD;
  io.hold = 0x20;
  SilentTone tone;
  LPort lport(io, clock, tone);
  EXPECT_EQ(lport.SclkHigh(kBase + 1, 10), 0);
  EXPECT_EQ(clock.now(), Units(10));
}

TEST(LinkBeep, SoundsForTheFullLengthInStepsOf210Units) {
  struct Case {
    int frequency;
    int length;
    int heard;  // what the speaker's timer makes of the frequency
  };
  const Case cases[] = {
      {1000, 6, 1000},  {1200, 6, 1200},
      {1000, 1, 1000},  {0, 1, 88},  // 0 counts as 1; only the low 16 bits of the divisor reach the timer
      {18, 1, 1589},                 // divisor 66287 reaches the timer as 751
      {19, 2, 19},                   // the lowest that fits
      {1000, 0, 1000},               // on and straight off again
      {1000, -3, 1000},
  };
  for (const Case& c : cases) {
    TimingRig rig;
    rig.lport.MBeep(c.frequency, c.length);
    const Nanos step = 5 * Units(40) + Units(10);
    SCOPED_TRACE(std::to_string(c.frequency) + " Hz x " + std::to_string(c.length));
    ASSERT_EQ(rig.tone.events.size(), 2u);
    EXPECT_EQ(rig.tone.events[0], std::make_pair(Nanos(0), c.heard));
    EXPECT_EQ(rig.tone.events[1].first, std::max(c.length, 0) * step);
    EXPECT_EQ(rig.tone.events[1].second, 0);
  }
}

TEST(LinkBeep, SixStepsLast629Milliseconds) {
  TimingRig rig;
  rig.lport.MBeep(1000, 6);
  const double ms = std::chrono::duration<double, std::milli>(rig.clock.now()).count();
  EXPECT_NEAR(ms, 629.4, 0.1);
}

TEST(LinkCancel, EndsDelaysAndWaitsAtOnce) {
  TimingRig rig;
  rig.io.data = 0xFD;
  rig.io.hold = 0x30;
  rig.cancel.requestNow();
  rig.lport.Delay(8000);
  EXPECT_EQ(rig.lport.SdataHigh(kBase + 1, 8000), -1);
  EXPECT_EQ(rig.lport.SclkHigh(kBase + 1, 8000), -1);
  EXPECT_EQ(rig.lport.TxData2(kBase, 0x5A, 8000, 1), -1);
  EXPECT_EQ(rig.lport.PowerOn(kBase, 8000, 60), -1);
  rig.lport.MBeep(1000, 6);
  EXPECT_EQ(rig.clock.now(), Nanos(0));
  EXPECT_EQ(rig.tone.events.size(), 2u) << "the tone is still stopped";
}

TEST(LinkCancel, EndsAWaitThatIsAlreadyRunning) {
  struct CancelAfterReads : LoopbackPort {
    Stop* cancel;
    int reads = 0;
    std::uint8_t in(int address) override {
      if (address == kBase + 1 && ++reads == 5) cancel->requestNow();
      return LoopbackPort::in(address);
    }
  };
  VirtualClock clock;
  Stop cancel;
  CancelAfterReads io;
  io.cancel = &cancel;
  io.data = 0xFD;
  io.hold = 0x20;
  SilentTone tone;
  LPort lport(io, clock, tone, &cancel);
  EXPECT_EQ(lport.SclkHigh(kBase + 1, 8000), -1);
  EXPECT_EQ(io.reads, 5);
  EXPECT_LT(clock.now(), Units(1));
}

// A cancel while a byte is on the wire cuts its phases short: the transfer
// fails at its next wait point and moves no line after it. Once the byte's
// last phase is over, the byte is through.
TEST(LinkCancel, CutsAByteShortAndFailsIt) {
  struct Case {
    const char* name;
    bool send;
    int write;  // the data-register write after which the cancel comes; a wait point follows it
    int result;
  };
  // Data-register writes of a sent byte: 1 Sclk out 1, 2 Sdata falls (the
  // request), then per bit Sclk low, the bit, Sclk high (3-26), 27 Sdata
  // released. Of a received byte: 1, 2 the request, 3 Sdata handed to the
  // pager, then per bit Sclk low, Sclk high (4-19).
  const Case cases[] = {
      {"SendRequest", true, 2, -1},      {"SendFirstBit", true, 4, -1},      {"SendMidByte", true, 14, -1},
      {"SendLastEdge", true, 26, -1},    {"SendDone", true, 27, 0},          {"ReceiveFirstBit", false, 4, -1},
      {"ReceiveMidByte", false, 12, -1}, {"ReceiveLastEdge", false, 19, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Rig rig;
    rig.ready();
    if (c.send) {
      rig.protocol.expectFromPc();
    } else {
      rig.protocol.sendToPc(0xA7);
    }
    int writes = 0;
    rig.recorder.onAccess = [&](const test::Access& a) {
      if (a.write && a.address == kBase && ++writes == c.write) rig.cancel.requestNow();
    };
    const int result = c.send ? rig.lport.TxData2(kBase, 0x5A, 4000, 1) : rig.lport.RxData2(kBase, 4000, 1);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(writes, c.write) << "no line moves after the cancel";
  }
}

TEST(LinkCancel, APowerUpCancelledAtItsLastLookFails) {
  test::Rig rig;
  // The look that finds Sclk held low ends the handshake.
  rig.recorder.onAccess = [&](const test::Access& a) {
    if (!a.write && a.address == kBase + 1 && rig.port.dataRegister() == 0xFD && (a.value & 0x30) == lines::kSdata)
      rig.cancel.requestNow();
  };
  EXPECT_EQ(rig.lport.PowerOn(kBase, 8000, 60), -1);
  EXPECT_TRUE(rig.cancel.immediate());
}

}  // namespace
}  // namespace zelpaq
