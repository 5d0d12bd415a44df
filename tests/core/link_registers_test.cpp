// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "link_test_support.h"

namespace zelpaq {
namespace {

using test::kBase;
using test::LoopbackPort;

struct RegisterRig {
  LoopbackPort io;
  VirtualClock clock;
  SilentTone tone;
  LPort lport{io, clock, tone};
};

TEST(LinkRegisters, ReadModifyWriteKeepsTheOtherBits) {
  struct Case {
    int address;
    std::uint8_t before;
    bool isOr;
    int mask;
    std::uint8_t after;
  };
  const Case cases[] = {
      {kBase, 0xDD, true, 0x20, 0xFD},       // Sclk out 1
      {kBase, 0xFD, false, 0xEF, 0xED},      // Sdata out 0
      {kBase, 0xDC, true, 0x01, 0xDD},       // power on
      {kBase, 0xDF, false, 0xFD, 0xDD},      // reset off
      {kBase + 2, 0x1C, false, 0xEF, 0x0C},  // interrupt enable off
      {kBase + 2, 0x0C, false, 0xEF, 0x0C},  // already off
  };
  for (const Case& c : cases) {
    RegisterRig rig;
    rig.lport.OutPort(c.address, c.before);
    if (c.isOr) {
      rig.lport.PortOR(c.address, c.mask);
    } else {
      rig.lport.PortAND(c.address, c.mask);
    }
    EXPECT_EQ(rig.lport.InPort(c.address), c.after)
        << std::hex << c.address << " " << int(c.before) << " mask " << c.mask;
  }
}

TEST(LinkRegisters, OutPortThenInPortReadsTheValueBack) {
  RegisterRig rig;
  rig.lport.OutPort(kBase, 0xFC);
  EXPECT_EQ(rig.lport.InPort(kBase), 0xFC);
  rig.lport.OutPort(kBase, 0x1FD);  // only the low byte reaches the register
  EXPECT_EQ(rig.lport.InPort(kBase), 0xFD);
}

TEST(LinkRegisters, PortIdleSwitchesOffReleasesAndClearsOnlyTheInterruptEnable) {
  for (const std::uint8_t control : {std::uint8_t{0x1C}, std::uint8_t{0xFF}, std::uint8_t{0x04}}) {
    RegisterRig rig;
    rig.io.data = 0xDD;
    rig.io.control = control;
    rig.lport.PortIdle(kBase);
    EXPECT_EQ(rig.io.data, 0xFC);
    EXPECT_EQ(rig.io.control, control & 0xEF) << int(control);
  }
}

}  // namespace
}  // namespace zelpaq
