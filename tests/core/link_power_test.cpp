// SPDX-License-Identifier: GPL-3.0-or-later
// Power-up and reset handshakes against the virtual pager.
#include <gtest/gtest.h>

#include "link_test_support.h"

namespace zelpaq {
namespace {

using test::kBase;
using test::Rig;
using test::Units;

TEST(LinkPowerOn, WritesTheKnownValuesAndEndsWithThePagerHoldingSclk) {
  Rig rig;
  ASSERT_EQ(rig.lport.PowerOn(kBase, 8000, 60), 0);
  EXPECT_EQ(rig.recorder.dataWrites(), (std::vector<std::uint8_t>{0xDC, 0xDD, 0xFD, 0xFD}));
  EXPECT_EQ(rig.port.dataRegister(), 0xFD);
  EXPECT_EQ(rig.lport.InPort(kBase + 1) & 0x30, 0x10) << "Sdata high, Sclk held low";
  EXPECT_EQ(rig.protocol.powerUps, 1);
  // Power off for 1 unit, then on for the settling time before the first look.
  const auto& log = rig.recorder.log;
  EXPECT_EQ(log[2].at - log[0].at, Units(1));  // log[1] is PortOR's read
  ASSERT_FALSE(log[3].write);
  EXPECT_EQ(log[3].address, kBase + 1);
  EXPECT_EQ(log[3].at - log[2].at, Units(60));
}

TEST(LinkPowerOn, WaitsForASlowBootWhenTheSettlingTimeIsShort) {
  WireTiming slow;
  slow.bootTime = std::chrono::milliseconds(50);
  Rig rig(slow);
  ASSERT_EQ(rig.lport.PowerOn(kBase, 8000, 0), 0);
  EXPECT_GE(rig.clock.now(), Units(1) + slow.bootTime + 2 * slow.handshakeStep);
}

TEST(LinkPowerOn, FailingWaitReturnsAfterItsTimeOutAndLeavesThePowerOn) {
  struct Case {
    const char* name;
    WireFaults faults;
    std::uint8_t registerLeft;  // which wait failed shows in the register
  };
  WireFaults absent;
  absent.absent = true;
  WireFaults stall;
  stall.stallHandshake = true;
  for (const Case& c : {Case{"absent", absent, 0xDD}, Case{"stalled", stall, 0xFD}}) {
    for (const int timeout : {0, 100, 8000}) {
      Rig rig({}, c.faults);
      SCOPED_TRACE(std::string(c.name) + " timeout " + std::to_string(timeout));
      EXPECT_EQ(rig.lport.PowerOn(kBase, timeout, 60), -1);
      EXPECT_EQ(rig.port.dataRegister(), c.registerLeft);
      EXPECT_TRUE(rig.pager.powered());
      EXPECT_EQ(rig.protocol.powerUps, 0);
      // The stalled pager pulled Sdata low long before the first look, so
      // only the second wait runs out.
      EXPECT_EQ(rig.clock.now(), Units(1) + Units(60) + Units(timeout));
    }
  }
}

TEST(LinkPowerOn, PortIdleAfterAFailureSwitchesThePagerOff) {
  WireFaults stall;
  stall.stallHandshake = true;
  Rig rig({}, stall);
  ASSERT_EQ(rig.lport.PowerOn(kBase, 100, 60), -1);
  rig.lport.PortIdle(kBase);
  EXPECT_FALSE(rig.pager.powered());
  EXPECT_EQ(rig.lport.InPort(kBase + 1) & 0x30, 0x30) << "both lines released";
  EXPECT_EQ(rig.protocol.powerDowns, 1);
}

TEST(LinkPowerOn, ASecondPowerOnStartsANewSession) {
  Rig rig;
  ASSERT_EQ(rig.lport.PowerOn(kBase, 8000, 60), 0);
  ASSERT_EQ(rig.lport.PowerOn(kBase, 8000, 60), 0);
  EXPECT_EQ(rig.protocol.powerUps, 2);
  EXPECT_EQ(rig.protocol.powerDowns, 1);
}

TEST(LinkPowerReset, PulsesResetThenShakesHands) {
  Rig rig;
  ASSERT_EQ(rig.lport.PowerReset(kBase, 8000, 4, 60), 0);
  EXPECT_EQ(rig.recorder.dataWrites(), (std::vector<std::uint8_t>{0xDF, 0xDD, 0xFD, 0xFD}));
  const auto& log = rig.recorder.log;
  EXPECT_EQ(log[2].at - log[0].at, Units(4));
  EXPECT_EQ(log[3].at - log[2].at, Units(60));
  EXPECT_EQ(rig.protocol.powerUps, 1);
}

}  // namespace
}  // namespace zelpaq
