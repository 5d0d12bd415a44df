// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and opening the ppdev port, on a fake /proc and /dev tree (this
// machine has no parallel port).
#include <gtest/gtest.h>
#include <grp.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "link/PpdevPort.h"
#include "temp_dir_test.h"
#include "link/RawPort.h"

namespace zelpaq {
namespace {
namespace fs = std::filesystem;

class PpdevTree : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    root_ = dir_;
    roots_.proc = root_ / "proc";
    roots_.dev = root_ / "dev";
    fs::create_directories(roots_.proc / "default");  // the kernel's settings, not a port
    fs::create_directories(roots_.dev);
  }

  // A port the kernel lists, with or without its device node.
  void addPort(int number, const std::string& baseAddr, bool node) {
    const fs::path dir = roots_.proc / ("parport" + std::to_string(number));
    fs::create_directories(dir);
    std::ofstream(dir / "base-addr") << baseAddr;
    if (node) std::ofstream(roots_.dev / ("parport" + std::to_string(number)));
  }
  std::string dev(int number) const { return (roots_.dev / ("parport" + std::to_string(number))).string(); }
  // A device the kernel registered on the port, as its devices/ folder shows
  // it beside the "active" file.
  void addHolder(int number, const std::string& name) {
    const fs::path devices = roots_.proc / ("parport" + std::to_string(number)) / "devices";
    fs::create_directories(devices / name);
    std::ofstream(devices / name / "timeslice") << "200\n";
    std::ofstream(devices / "active") << "none\n";
  }

  fs::path root_;
  PpdevRoots roots_;
};

TEST_F(PpdevTree, ResolvesTheBaseAddressThroughTheKernelsList) {
  // No fixed number-to-address rule: parport0 is a PCI card here.
  addPort(0, "49152\t49160\n", true);
  addPort(1, "888\t1912\n", true);
  addPort(2, "632\t1656\n", false);
  struct Case {
    int base;
    int number;
  };
  for (const Case c : {Case{0x378, 1}, Case{0x278, 2}, Case{0xC000, 0}}) {
    EXPECT_EQ(ResolveParport(c.base, roots_).string(), dev(c.number)) << std::hex << c.base;
  }
}

TEST_F(PpdevTree, UnknownBaseNamesThePortsThatExist) {
  addPort(0, "888\t1912\n", true);
  addPort(1, "49152\n", true);
  try {
    ResolveParport(0x3BC, roots_);
    FAIL() << "no port at 0x3BC";
  } catch (const PortError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("no such port"), std::string::npos) << text;
    EXPECT_NE(text.find("0x3BC (lpt3)"), std::string::npos) << text;
    EXPECT_NE(text.find(dev(0) + " at 0x378 (lpt1)"), std::string::npos) << text;
    EXPECT_NE(text.find(dev(1) + " at 0xC000"), std::string::npos) << text;
  }
}

TEST_F(PpdevTree, NoPortsAtAllIsSaidSo) {
  try {
    ResolveParport(0x378, roots_);
    FAIL();
  } catch (const PortError& e) {
    EXPECT_NE(std::string(e.what()).find("has none"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(ListParports(PpdevRoots{root_ / "missing", roots_.dev}).empty());
}

TEST_F(PpdevTree, ListsEachPortWithItsLptNameAndWhetherItCanBeOpened) {
  addPort(10, "888\n", true);
  addPort(2, "632 1656\n", false);
  addPort(0, "garbage\n", true);
  const std::vector<ParportInfo> ports = ListParports(roots_);
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].device, dev(0));  // sorted by number, not by name
  EXPECT_EQ(ports[0].base, -1);
  EXPECT_EQ(ports[0].lpt, "");
  EXPECT_TRUE(ports[0].usable);
  EXPECT_EQ(ports[1].device, dev(2));
  EXPECT_EQ(ports[1].base, 0x278);
  EXPECT_EQ(ports[1].lpt, "lpt2");
  EXPECT_FALSE(ports[1].usable);
  EXPECT_NE(ports[1].problem.find("does not exist"), std::string::npos) << ports[1].problem;
  EXPECT_EQ(ports[2].device, dev(10));
  EXPECT_EQ(ports[2].lpt, "lpt1");
  EXPECT_TRUE(ports[2].usable);
}

// With another driver registered on the port an exclusive claim fails with
// ENXIO; the port is said to be held by that driver, with the way to free it,
// in the listing and in the claim's error alike.
TEST_F(PpdevTree, APortAnotherDriverHoldsIsNotUsableAndSaysWhoHoldsIt) {
  addPort(0, "888\n", true);
  addPort(1, "632\n", true);
  addPort(2, "956\n", true);
  addHolder(0, "lp");
  addHolder(2, "ppdev0");
  std::ofstream(roots_.proc / "parport1" / "devices" / "active") << "none\n";  // no folder: nobody registered
  EXPECT_EQ(PortHolders(dev(0), roots_), std::vector<std::string>{"lp"});
  EXPECT_TRUE(PortHolders(dev(1), roots_).empty());
  EXPECT_TRUE(PortHolders(dev(7), roots_).empty()) << "a port the kernel does not list";

  const std::vector<ParportInfo> ports = ListParports(roots_);
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_FALSE(ports[0].usable);
  EXPECT_EQ(ports[0].problem.rfind("held by lp: ", 0), 0u) << ports[0].problem;
  EXPECT_TRUE(ports[1].usable);
  EXPECT_FALSE(ports[2].usable);
  EXPECT_NE(ports[2].problem.find("another program"), std::string::npos) << ports[2].problem;

  struct Case {
    int err;
    std::vector<std::string> holders;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {ENXIO,
       PortHolders(dev(0), roots_),
       {dev(0) + " is held by lp", "sudo modprobe -r lp", "\"blacklist lp\"", "/etc/modprobe.d/", "/etc/modules"}},
      {EBUSY, {"lp"}, {"is held by lp", "sudo modprobe -r lp"}},
      {ENXIO, {"ppa"}, {"held by ppa", "sudo modprobe -r ppa", "\"blacklist ppa\""}},
      {ENXIO, {"lp", "ppdev1"}, {"held by lp, ppdev1", "sudo modprobe -r lp", "another program"}},
      {ENXIO, {}, {"no such port", "modprobe ppdev"}},  // nothing registered: the port itself is missing
  };
  for (const Case& c : cases) {
    const std::string text = PpdevErrorMessage(dev(0), "PPCLAIM", c.err, "lp", c.holders);
    for (const std::string& part : c.parts) EXPECT_NE(text.find(part), std::string::npos) << text;
  }
}

TEST_F(PpdevTree, ClaimFailsAtOnceWithTheDeviceAndTheReason) {
  addPort(0, "888\n", true);   // a plain file: opens, but is no ppdev node
  addPort(1, "632\n", false);  // listed, no device node
  struct Case {
    int base;
    std::string expected;
  };
  for (const Case& c : {Case{0x378, dev(0) + ": PPEXCL failed"}, Case{0x278, "no such port: " + dev(1)},
                        Case{0x3BC, "no parallel port at 0x3BC"}}) {
    PpdevPort port(c.base, roots_);
    try {
      port.claim();
      ADD_FAILURE() << "claimed " << c.base;
    } catch (const PortError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST_F(PpdevTree, NamedDeviceIsUsedAsGiven) {
  PpdevPort port(root_ / "dev" / "parport7", 0x378, roots_);
  EXPECT_EQ(port.name(), dev(7));
  EXPECT_THROW(port.out(0x378, 0xFC), PortError);
  EXPECT_EQ(PpdevPort(0x278, roots_).name(), "lpt2 (0x278)");
}

TEST(PpdevMessage, NamesDeviceReasonAndFix) {
  struct Case {
    int err;
    std::vector<std::string> parts;
  };
  const std::string d = "/dev/parport0";
  const Case cases[] = {
      {EACCES, {"permission denied on /dev/parport0", "group \"lp\"", "sudo usermod -aG lp $USER"}},
      {EPERM, {"permission denied", "lp"}},
      {ENOENT, {"no such port: /dev/parport0 does not exist", "modprobe ppdev"}},
      {ENODEV, {"no such port"}},
      {EBUSY, {"/dev/parport0 is busy", "another program"}},
      {EIO, {"/dev/parport0: open failed: "}},
  };
  for (const Case& c : cases) {
    const std::string text = PpdevErrorMessage(d, "open", c.err, "lp");
    for (const std::string& part : c.parts) EXPECT_NE(text.find(part), std::string::npos) << text;
  }
}

TEST_F(PpdevTree, DeviceGroupIsTheOwningGroupsName) {
  addPort(0, "888\n", true);
  const group* lp = getgrnam("lp");
  if (lp == nullptr) GTEST_SKIP() << "no lp group here";
  if (chown(dev(0).c_str(), static_cast<uid_t>(-1), lp->gr_gid) != 0) GTEST_SKIP() << "cannot change the group";
  EXPECT_EQ(DeviceGroup(dev(0)), "lp");
  EXPECT_EQ(DeviceGroup(root_ / "nothing"), "");
}

// Data read and written, status and control only read: the control register,
// with the interrupt enable that PortIdle clears, is the kernel's on ppdev.
TEST(PpdevRequests, ControlRegisterWritesAreLeftToTheKernel) {
  struct Case {
    int offset;
    bool write;
    unsigned long request;  // 0: the access does nothing
  };
  const Case cases[] = {
      {0, false, PPRDATA},    {0, true, PPWDATA}, {1, false, PPRSTATUS}, {1, true, 0},
      {2, false, PPRCONTROL}, {2, true, 0},       {3, false, 0},         {-1, true, 0},
  };
  for (const Case& c : cases) {
    const auto request = PpdevRequestFor(c.offset, c.write);
    EXPECT_EQ(request ? request->request : 0UL, c.request) << "offset " << c.offset << (c.write ? " write" : " read");
  }
}

TEST(LinkRawPort, RefusalSaysItNeedsRoot) {
  struct Case {
    int err;
    std::string part;
  };
  for (const Case& c : {Case{EPERM, "raw port I/O at 0x378 refused: it needs root (or CAP_SYS_RAWIO)"},
                        Case{ENOSYS, "raw port I/O at 0x378 is not possible: this kernel does not allow raw port I/O"},
                        Case{EINVAL, "raw port I/O at 0x378 failed"}}) {
    EXPECT_NE(RawPortErrorMessage(0x378, c.err).find(c.part), std::string::npos) << RawPortErrorMessage(0x378, c.err);
  }
  EXPECT_EQ(RawPort(0x3BC).name(), "raw:0x3BC");
}

}  // namespace
}  // namespace zelpaq
