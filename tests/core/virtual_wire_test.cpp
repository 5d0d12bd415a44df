// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual pager's wire side: handshake, requests, bits, strictness, faults.
#include <gtest/gtest.h>

#include <functional>

#include "link_test_support.h"

namespace zelpaq {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using test::kBase;
using test::kVariants;
using test::Rig;
using test::ScriptedProtocol;
using test::Units;

struct Look {
  Nanos at;
  std::uint8_t lines;  // status bits 4 (Sdata) and 5 (Sclk)
};

void ExpectLines(VirtualPager& pager, const std::vector<Look>& looks) {
  for (const Look& look : looks) EXPECT_EQ(pager.lines(look.at), look.lines) << "at " << look.at.count() << " ns";
}

TEST(WireHandshake, MovesTheLinesAtTheGivenTimes) {
  ScriptedProtocol protocol;
  const WireTiming timing;
  VirtualPager pager(protocol, timing);
  const Nanos on = milliseconds(1);
  const Nanos release = milliseconds(30);
  const Nanos step = timing.handshakeStep;
  pager.drive(Nanos(0), 0xDC);
  pager.drive(on, 0xDD);                                                                        // power on, Sclk out 0
  ExpectLines(pager, {{on + timing.bootTime - Nanos(1), 0x10}, {on + timing.bootTime, 0x00}});  // Sdata pulled low
  pager.drive(release, 0xFD);                                                                   // the PC releases Sclk
  ExpectLines(pager, {{release, 0x20},
                      {release + step - Nanos(1), 0x20},
                      {release + step, 0x30},  // Sdata released
                      {release + 2 * step - Nanos(1), 0x30}});
  EXPECT_EQ(protocol.powerUps, 0);
  ExpectLines(pager, {{release + 2 * step, 0x10}});  // Sclk held low: ready
  EXPECT_EQ(protocol.powerUps, 1);
}

TEST(WireHandshake, HeldResetKeepsThePagerFromBooting) {
  ScriptedProtocol protocol;
  const WireTiming timing;
  VirtualPager pager(protocol, timing);
  pager.drive(Nanos(0), 0xDF);  // power and reset
  ExpectLines(pager, {{milliseconds(20), 0x10}});
  pager.drive(milliseconds(20), 0xDD);
  ExpectLines(pager,
              {{milliseconds(20) + timing.bootTime - Nanos(1), 0x10}, {milliseconds(20) + timing.bootTime, 0x00}});
}

TEST(WireRequest, ReleasesSclkAfterTheAnswerLatency) {
  struct Case {
    const char* name;
    WireFaults faults;
    Nanos expected;
  };
  WireFaults late;
  late.lateAnswer = milliseconds(3);
  const WireTiming timing;
  for (const Case& c : {Case{"prompt", {}, timing.answerLatency}, Case{"late", late, milliseconds(3)}}) {
    Rig rig(timing, c.faults);
    rig.ready();
    rig.protocol.expectFromPc();
    const Nanos asked = rig.clock.now();
    rig.lport.PortAND(kBase, 0xEF);  // Sdata falls while Sclk out is 1
    ExpectLines(rig.pager, {{asked + c.expected - Nanos(1), 0x00}, {asked + c.expected, 0x20}});
  }
}

TEST(WireRequest, FallingSdataWithSclkOutLowIsNoRequest) {
  Rig rig;
  rig.ready();
  rig.lport.PortAND(kBase, 0xDF);
  rig.lport.PortAND(kBase, 0xEF);
  rig.lport.PortOR(kBase, 0x20);
  EXPECT_EQ(rig.lport.SclkHigh(kBase + 1, 100), -1);
}

// A PC that gets the clocking wrong, one bit at a time. The pager must take a
// wrong byte and count the fault.
enum class Defect { None, ShortLow, ShortHigh, DataAfterRise, DataGlitchWhileHigh };

void SendBadly(Rig& rig, std::uint8_t value, Defect defect, int badBit) {
  LPort& l = rig.lport;
  const Nanos phase = Units(2);
  const Nanos shortPhase = microseconds(200);
  ASSERT_TRUE(rig.request());
  for (int bit = 7; bit >= 0; --bit) {
    const bool bad = bit == badBit;
    const bool one = (value >> bit) & 1;
    rig.clock.advance(bad && defect == Defect::ShortHigh ? shortPhase : phase);
    l.PortAND(kBase, 0xDF);
    const auto putBit = [&] { one ? l.PortOR(kBase, 0x10) : l.PortAND(kBase, 0xEF); };
    if (!(bad && defect == Defect::DataAfterRise)) putBit();
    rig.clock.advance(bad && defect == Defect::ShortLow ? shortPhase : phase);
    l.PortOR(kBase, 0x20);
    if (bad && defect == Defect::DataAfterRise) putBit();
    if (bad && defect == Defect::DataGlitchWhileHigh) {
      rig.clock.advance(microseconds(100));
      l.OutPort(kBase, l.InPort(kBase) ^ 0x10);
      rig.clock.advance(microseconds(100));
      l.OutPort(kBase, l.InPort(kBase) ^ 0x10);
    }
  }
  rig.clock.advance(phase);
  l.PortOR(kBase, 0x10);
}

TEST(WireStrictness, AWrongPcGarblesTheByteAndCountsTheFault) {
  struct Case {
    const char* name;
    Defect defect;
  };
  const Case cases[] = {{"correct", Defect::None},
                        {"short low phase", Defect::ShortLow},
                        {"short high phase", Defect::ShortHigh},
                        {"data set after the rising edge", Defect::DataAfterRise},
                        {"data glitch while Sclk high", Defect::DataGlitchWhileHigh}};
  for (const Case& c : cases) {
    for (const int badBit : {5, 2, 0}) {
      Rig rig;
      rig.ready();
      rig.protocol.expectFromPc(2);
      SCOPED_TRACE(std::string(c.name) + " at bit " + std::to_string(badBit));
      SendBadly(rig, 0x5A, c.defect, badBit);
      // A correct byte after the bad one, as an operation would send.
      rig.lport.TxData2(kBase, 0xC3, 100, 1);
      if (c.defect == Defect::None) {
        EXPECT_EQ(rig.protocol.received, (std::vector<std::uint8_t>{0x5A, 0xC3}));
        EXPECT_EQ(rig.pager.violations(), 0);
      } else {
        ASSERT_FALSE(rig.protocol.received.empty());
        EXPECT_NE(rig.protocol.received.front(), 0x5A);
        EXPECT_GE(rig.pager.violations(), 1);
      }
    }
  }
}

TEST(WireStrictness, ReceiveWithPhasesTooShortForThePagerReadsAWrongByte) {
  Rig rig;
  rig.ready();
  rig.protocol.sendToPc(0x5A);
  LPort& l = rig.lport;
  ASSERT_TRUE(rig.request());
  l.PortOR(kBase, 0x10);
  int byte = 0;
  for (int i = 0; i < 8; ++i) {
    l.PortAND(kBase, 0xDF);
    rig.clock.advance(microseconds(300));  // shorter than the pager needs
    l.PortOR(kBase, 0x20);
    byte = (byte << 1) | ((l.InPort(kBase + 1) & 0x10) ? 1 : 0);
    rig.clock.advance(microseconds(300));
  }
  EXPECT_NE(byte, 0x5A);
  EXPECT_GE(rig.pager.violations(), 8);
}

// While the pager sends, Sdata is its line: the PC pulling it low is a fault.
TEST(WireStrictness, APcPullingSdataWhileThePagerSendsIsAFault) {
  Rig rig;
  rig.ready();
  rig.protocol.sendToPc(0x5A);
  ASSERT_TRUE(rig.request());
  LPort& l = rig.lport;
  l.PortOR(kBase, 0x10);  // Sdata released: the pager's from here
  l.PortAND(kBase, 0xDF);
  rig.clock.advance(Units(3));
  l.PortOR(kBase, 0x20);
  EXPECT_EQ(rig.pager.violations(), 0);
  l.PortAND(kBase, 0xEF);
  EXPECT_EQ(rig.pager.violations(), 1);
}

// Once the protocol names a byte's clock phase, the strict pager holds the PC
// to it: a byte clocked with shorter wait points is garbled and counted, one
// clocked as long or longer is not. The lenient pager takes all of them.
TEST(WireStrictPhases, AByteClockedFasterThanItsPhaseIsGarbled) {
  for (const bool strict : {true, false}) {
    for (const int units : {2, 3}) {
      for (const test::Variant& v : kVariants) {
        for (const bool sending : {true, false}) {
          WireTiming timing;
          timing.strict = strict;
          Rig rig(timing);
          rig.protocol.units = units;
          rig.ready();
          SCOPED_TRACE(std::string(strict ? "strict" : "lenient") + ", phase " + std::to_string(units) +
                       ", k=" + std::to_string(v.k) + (sending ? " send" : " receive"));
          int received = -1;
          if (sending) {
            rig.protocol.expectFromPc();
            ASSERT_EQ((rig.lport.*v.send)(kBase, 0x5A, 100, 1), 0);
            rig.lport.Delay(10);  // past the byte's closing stretch, where the pager takes it
            rig.lport.InPort(kBase + 1);
            ASSERT_EQ(rig.protocol.received.size(), 1u);
            received = rig.protocol.received.front();
          } else {
            rig.protocol.sendToPc(0x5A);
            received = (rig.lport.*v.receive)(kBase, 100, 1);
          }
          const bool tooFast = strict && v.k < units;
          EXPECT_EQ(received == 0x5A, !tooFast) << std::hex << received;
          EXPECT_EQ(rig.pager.violations() > 0, tooFast);
        }
      }
    }
  }
}

// Clocks a byte's bits by hand as the link's transfers do, with Sclk phases of
// `phase`; the closing stretch is left to the caller.
void SendBits(Rig& rig, std::uint8_t value, Nanos phase) {
  LPort& l = rig.lport;
  for (int bit = 7; bit >= 0; --bit) {
    rig.clock.advance(phase);
    l.PortAND(kBase, 0xDF);
    ((value >> bit) & 1) != 0 ? l.PortOR(kBase, 0x10) : l.PortAND(kBase, 0xEF);
    rig.clock.advance(phase);
    l.PortOR(kBase, 0x20);
  }
}

// Ends one phase after the last rising edge, as the last bit's high phase.
int ReceiveBits(Rig& rig, Nanos phase) {
  LPort& l = rig.lport;
  l.PortOR(kBase, 0x10);
  int byte = 0;
  for (int i = 0; i < 8; ++i) {
    l.PortAND(kBase, 0xDF);
    rig.clock.advance(phase);
    l.PortOR(kBase, 0x20);
    byte = (byte << 1) | ((l.InPort(kBase + 1) & 0x10) != 0 ? 1 : 0);
    rig.clock.advance(phase);
  }
  return byte;
}

// The closing stretch belongs to the byte: one wait point after the last bit
// of a sent byte, two after a received one. Moving Sdata before it is over is
// a fault: a sent byte is taken garbled, and a request goes unseen.
TEST(WireStrictPhases, TheClosingStretchIsPartOfTheByte) {
  struct Case {
    const char* name;
    bool sending;
    std::uint8_t value;
    int closingUnits;  // from the last rising edge to the PC's next move of Sdata
    bool fault;
  };
  const Case cases[] = {
      {"sent, released in time", true, 0x5A, 3, false},          {"sent, released early", true, 0x5A, 2, true},
      {"sent, next request early", true, 0x5B, 2, true},  // bit 0 is 1: the release changes nothing
      {"received, next request in time", false, 0x5A, 6, false}, {"received, next request early", false, 0x5A, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.protocol.units = 3;
    rig.ready();
    if (c.sending) {
      rig.protocol.expectFromPc(2);
    } else {
      rig.protocol.sendToPc(c.value);
      rig.protocol.expectFromPc();
    }
    ASSERT_TRUE(rig.request());
    if (c.sending) {
      SendBits(rig, c.value, Units(3));
      rig.clock.advance(Units(c.closingUnits));
      rig.lport.PortOR(kBase, 0x10);
    } else {
      EXPECT_EQ(ReceiveBits(rig, Units(3)), c.value);
      rig.clock.advance(Units(c.closingUnits - 3));
    }
    const int next = rig.lport.TxData3(kBase, 0xC3, 20, 1);
    EXPECT_EQ(next, c.fault ? -1 : 0) << "the next request";
    EXPECT_EQ(rig.pager.violations(), c.fault ? 1 : 0);
    if (c.sending) {
      ASSERT_FALSE(rig.protocol.received.empty());
      EXPECT_EQ(rig.protocol.received.front(), c.fault ? static_cast<std::uint8_t>(~c.value) : c.value);
    }
  }
}

// The strict pager's handshake goes step by step, each of its steps waiting
// for the PC's move before it. A PC that moves early puts it out of step for
// the rest of the power-up: Sdata stays low, Sclk is never held, no session.
TEST(WireHandshake, StrictPagerWaitsForEachOfThePcsSteps) {
  struct Case {
    const char* name;
    std::function<void(LPort&)> pc;
    bool inStep;
  };
  const auto upToSclkRelease = [](LPort& l) {
    l.OutPort(kBase, 0xDC);
    l.Delay(1);
    l.PortOR(kBase, 0x01);
    l.Delay(60);
    ASSERT_EQ(l.SdataLow(kBase + 1, 8000), 0);
    l.PortOR(kBase, 0x20);
  };
  const Case cases[] = {
      {"PowerOn as it is", [](LPort& l) { ASSERT_EQ(l.PowerOn(kBase, 8000, 60), 0); }, true},
      {"no settling time: the waits make up for it", [](LPort& l) { ASSERT_EQ(l.PowerOn(kBase, 8000, 0), 0); }, true},
      {"Sclk released before the pager booted",
       [](LPort& l) {
         l.OutPort(kBase, 0xDC);
         l.Delay(1);
         l.PortOR(kBase, 0x01);
         l.PortOR(kBase, 0x20);
       },
       false},
      {"Sclk pulled low again before Sdata came back",
       [&](LPort& l) {
         upToSclkRelease(l);
         l.PortAND(kBase, 0xDF);
       },
       false},
      {"a request before Sdata came back",
       [&](LPort& l) {
         upToSclkRelease(l);
         l.PortAND(kBase, 0xEF);
       },
       false},
      {"a request before the pager held Sclk",
       [&](LPort& l) {
         upToSclkRelease(l);
         ASSERT_EQ(l.SdataHigh(kBase + 1, 8000), 0);
         l.PortAND(kBase, 0xEF);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    c.pc(rig.lport);
    rig.lport.Delay(2000);
    rig.lport.InPort(kBase + 1);  // the pager catches up with the time
    EXPECT_EQ(rig.protocol.powerUps, c.inStep ? 1 : 0);
    EXPECT_EQ(rig.pager.violations(), c.inStep ? 0 : 1);
    if (!c.inStep) {
      EXPECT_EQ(rig.lport.InPort(kBase + 1) & 0x10, 0) << "Sdata still held low";
      // A new power-up starts afresh.
      rig.lport.PortIdle(kBase);
      EXPECT_EQ(rig.lport.PowerOn(kBase, 8000, 60), 0);
      EXPECT_EQ(rig.protocol.powerUps, 1);
    }
  }
}

TEST(WireHandshake, LenientPagerTakesAReleasedSclkAtBootForThePcsStep) {
  WireTiming lenient;
  lenient.strict = false;
  Rig rig(lenient);
  rig.lport.OutPort(kBase, 0xDC);
  rig.lport.Delay(1);
  rig.lport.PortOR(kBase, 0x21);
  rig.lport.Delay(100);
  rig.lport.InPort(kBase + 1);
  EXPECT_EQ(rig.protocol.powerUps, 1);
  EXPECT_EQ(rig.pager.violations(), 0);
}

TEST(WireFaults, FlipInvertsOneBitOfTheByteThePagerReads) {
  struct Case {
    int flip;
    std::vector<std::uint8_t> received;  // the three bytes from the PC
    int sent;                            // the byte to the PC as read
  };
  // Bytes of the session: 0 and 1 from the PC, 2 to the PC, 3 from the PC.
  for (const Case& c : {Case{0, {0x11, 0x22, 0x32}, 0x44}, Case{1, {0x10, 0x23, 0x32}, 0x44},
                        Case{2, {0x10, 0x22, 0x32}, 0x44}, Case{3, {0x10, 0x22, 0x33}, 0x44}}) {
    WireFaults faults;
    faults.flipByte = c.flip;
    Rig rig({}, faults);
    rig.protocol.units = 2;
    rig.ready();
    rig.protocol.expectFromPc(2);
    rig.protocol.sendToPc(0x44);
    rig.protocol.expectFromPc();
    ASSERT_EQ(rig.lport.TxData2(kBase, 0x10, 100, 1), 0);
    ASSERT_EQ(rig.lport.TxData2(kBase, 0x22, 100, 1), 0);
    EXPECT_EQ(rig.lport.RxData2(kBase, 100, 1), c.sent) << c.flip;
    ASSERT_EQ(rig.lport.TxData2(kBase, 0x32, 100, 1), 0);
    rig.lport.Delay(10);
    rig.lport.InPort(kBase + 1);
    EXPECT_EQ(rig.protocol.received, c.received) << c.flip;
    EXPECT_EQ(rig.pager.violations(), 0);
  }
}

TEST(WireFaults, PagerStopsAnsweringAfterNBytes) {
  for (const int n : {0, 1, 3}) {
    WireFaults faults;
    faults.stopAfterBytes = n;
    Rig rig({}, faults);
    rig.ready();
    rig.protocol.expectFromPc(5);
    int sent = 0;
    while (sent < 5 && rig.lport.TxData2(kBase, 0x30 + sent, 200, 1) == 0) ++sent;
    EXPECT_EQ(sent, n);
    EXPECT_EQ(static_cast<int>(rig.protocol.received.size()), n);
  }
}

TEST(WireFaults, StopAfterBytesCountsTheBytesOfASession) {
  WireFaults faults;
  faults.stopAfterBytes = 3;
  Rig rig({}, faults);
  for (int session = 0; session < 2; ++session) {
    rig.ready();
    rig.protocol.expectFromPc(2);
    rig.protocol.sendToPc(0x51);
    ASSERT_EQ(rig.lport.TxData2(kBase, 0x74, 200, 1), 0) << session;
    ASSERT_EQ(rig.lport.TxData2(kBase, 0x91, 200, 1), 0) << session;
    ASSERT_EQ(rig.lport.RxData2(kBase, 200, 1), 0x51) << session;
    EXPECT_EQ(rig.lport.TxData2(kBase, 0xA5, 200, 1), -1) << session;
    rig.lport.PortIdle(kBase);
    rig.protocol.script.clear();
  }
  EXPECT_EQ(rig.protocol.powerUps, 2);
}

TEST(WireFaults, ProtocolCanRefuseARequest) {
  struct Refusing : ScriptedProtocol {
    bool answersRequest() override { return false; }
  };
  VirtualClock clock;
  Refusing protocol;
  VirtualPager pager(protocol);
  VirtualPort port(pager, clock, kBase);
  SilentTone tone;
  LPort lport(port, clock, tone);
  ASSERT_EQ(lport.PowerOn(kBase, 8000, 60), 0);
  EXPECT_EQ(lport.RxData3(kBase, 100, 1), -1);
}

TEST(WireFaults, LateAnswerIsTakenWhenTheTimeOutAllowsIt) {
  WireFaults late;
  late.lateAnswer = milliseconds(30);
  struct Case {
    int timeout;
    int result;
  };
  for (const Case c : {Case{50, -1}, Case{61, 0}, Case{2000, 0}}) {
    Rig rig({}, late);
    rig.ready();
    rig.protocol.expectFromPc();
    const Nanos start = rig.clock.now();
    EXPECT_EQ(rig.lport.TxData3(kBase, 0xA5, c.timeout, 1), c.result) << c.timeout;
    if (c.result == 0) {
      EXPECT_EQ(rig.protocol.received, std::vector<std::uint8_t>{0xA5});
      EXPECT_GE(rig.clock.now() - start, milliseconds(30) + 51 * Units(1));
    }
  }
}

TEST(WireFaults, AbsentPagerLeavesTheLinesToThePc) {
  WireFaults absent;
  absent.absent = true;
  ScriptedProtocol protocol;
  VirtualPager pager(protocol, {}, absent);
  for (const std::uint8_t data : {std::uint8_t{0xDD}, std::uint8_t{0xFD}, std::uint8_t{0xED}, std::uint8_t{0xCD}}) {
    pager.drive(milliseconds(1), data);
    EXPECT_EQ(pager.lines(milliseconds(100)), data & 0x30);
  }
  EXPECT_EQ(protocol.powerUps, 0);
}

TEST(WirePower, SwitchingOffMidByteResetsThePager) {
  Rig rig;
  rig.ready();
  rig.protocol.expectFromPc(2);
  LPort& l = rig.lport;
  ASSERT_TRUE(rig.request());
  for (int i = 0; i < 3; ++i) {  // three bits of a byte, then the cable goes dead
    l.Delay(2);
    l.PortAND(kBase, 0xDF);
    l.Delay(2);
    l.PortOR(kBase, 0x20);
  }
  l.PortIdle(kBase);
  EXPECT_FALSE(rig.pager.powered());
  EXPECT_EQ(rig.protocol.powerDowns, 1);
  EXPECT_EQ(l.InPort(kBase + 1) & 0x30, 0x30);
  EXPECT_TRUE(rig.protocol.received.empty());
  // A new session starts clean.
  ASSERT_EQ(l.PowerOn(kBase, 8000, 60), 0);
  ASSERT_EQ(l.TxData2(kBase, 0x3C, 4000, 1), 0);
  EXPECT_EQ(rig.protocol.received, std::vector<std::uint8_t>{0x3C});
  EXPECT_EQ(rig.pager.violations(), 0);
}

}  // namespace
}  // namespace zelpaq
