// SPDX-License-Identifier: GPL-3.0-or-later
// Port names as users type them, and the links built from them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "assembly/Link.h"
#include "assembly/PortKinds.h"
#include "assembly/PortName.h"
#include "files/FileLock.h"
#include "image/ImageFile.h"
#include "link/RawPort.h"
#include "link/TracingPort.h"
#include "ops/PagerOperations.h"
#include "ops_test_support.h"
#include "temp_dir_test.h"

namespace zelpaq::test {
namespace {

constexpr const char* kLpt = "lpt1, lpt2, lpt3";
constexpr const char* kParport = "/dev/parportN";
constexpr const char* kRaw = "raw:0xNNN";
constexpr const char* kVirtual = "virtual[:OPTIONS]";

TEST(PortName, KnownNames) {
  struct Case {
    const char* text;
    const char* kind;  // the pattern of its kind
    int base;
    const char* device;
  };
  // clang-format off
  const Case cases[] = {
      {"lpt1", kLpt, 0x378, ""},
      {"lpt2", kLpt, 0x278, ""},
      {"lpt3", kLpt, 0x3BC, ""},
      {"/dev/parport1", kParport, 0x378, "/dev/parport1"},
      {"raw:0x3bc", kRaw, 0x3BC, ""},
      {"RAW:0X278", kRaw, 0x278, ""},
      {"virtual", kVirtual, 0x378, ""},
      {"virtual:layout=legacy,absent", kVirtual, 0x378, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    const PortName name = ParsePortName(c.text);
    ASSERT_NE(name.kind, nullptr) << c.text;
    EXPECT_EQ(name.kind->pattern, c.kind) << c.text;
    EXPECT_EQ(name.base, c.base) << c.text;
    EXPECT_EQ(name.device, c.device) << c.text;
  }
  EXPECT_EQ(ParsePortName("virtual:layout=legacy,absent").virtualOptions.layout, Layout::Legacy);
  EXPECT_TRUE(ParsePortName("virtual:layout=legacy,absent").virtualOptions.wire.absent);
}

TEST(PortName, RefusesNamingWhatItCannotUse) {
  struct Case {
    const char* text;
    const char* named;  // the message must name this
  };
  // clang-format off
  const Case cases[] = {{"lpt4", "lpt4"},         {"", "lpt1, lpt2"},          {"LPT 1", "LPT 1"},
                        {"/dev/parport", "/dev/parport"}, {"raw:", "raw:"},     {"raw:0xZZ", "raw:0xZZ"},
                        {"raw:0x10000", "raw:0x10000"},   {"virtualx", "virtualx"}, {"virtual:colour=red", "colour"}};
  // clang-format on
  for (const Case& c : cases) {
    try {
      ParsePortName(c.text);
      ADD_FAILURE() << "accepted '" << c.text << "'";
    } catch (const PortNameError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(ParsePortName("virtual:").kind->pattern, kVirtual) << "an empty option list is allowed";
}

TEST(PortName, TheHelpNamesEveryKindWithWhatItIs) {
  EXPECT_EQ(PortNamesList(),
            "lpt1, lpt2, lpt3, /dev/parportN, raw:0xNNN, ftdi[:SERIAL|:VID:PID[:INDEX]][,pins=SIGNAL:PIN,...], "
            "gpio:CHIP[,SIGNAL=LINE,...] or virtual[:OPTIONS]");
  // The tests run on simulated FTDI chips, which keep the link's clock; with
  // libftdi1 only the virtual pager may run on the virtual clock (the command
  // line's tests see that).
  ASSERT_TRUE(FtdiLibraryIsSimulated());
  EXPECT_EQ(VirtualClockPortNames(), "ftdi[:SERIAL|:VID:PID[:INDEX]][,pins=SIGNAL:PIN,...] or virtual[:OPTIONS]");
  const std::string help = PortNamesHelp();
  for (const PortKind& kind : PortKinds()) {
    EXPECT_NE(help.find(kind.pattern + " (" + kind.description + ")"), std::string::npos) << help;
  }
  EXPECT_NE(help.find("0x378/0x278/0x3BC"), std::string::npos) << help;
}

TEST(PortName, EachMenuItemSelectsAPortOfItsOwnKind) {
  for (const PortKind& kind : PortKinds()) {
    for (const PortChoice& choice : kind.choices) {
      const PortName name = ParsePortName(choice.port);
      EXPECT_EQ(name.kind, &kind) << choice.port;
      EXPECT_EQ(ChoiceFor(name), &choice) << choice.port;
    }
  }
  struct Case {
    const char* port;
    const char* item;  // "": none
  };
  // clang-format off
  const Case cases[] = {{"lpt2", "PortLPT2"},
                        {"virtual:layout=legacy,memory=pager.bin", "PortVirtual"},
                        {"/dev/parport0", ""},
                        {"raw:0x378", ""}};
  // clang-format on
  for (const Case& c : cases) {
    const PortChoice* choice = ChoiceFor(ParsePortName(c.port));
    EXPECT_EQ(choice == nullptr ? "" : choice->id, c.item) << c.port;
  }
}

// Raw port I/O only where a parallel port can be: never the clock, the
// keyboard or the PCI configuration, whoever asks. A base is written with 0x
// (numbers are decimal otherwise), and one outside the I/O space is refused
// for where it is, not for how it is written.
TEST(PortName, RawBasesOnlyWhereAParallelPortCanBe) {
  constexpr const char* kRange = "only at 0x278, 0x378, 0x3BC, or from 0x1000 to 0xFFFD";
  constexpr const char* kWith0x = "write the base in hexadecimal with 0x, e.g. raw:0x378";
  constexpr const char* kDigits = "needs a hexadecimal base address";
  struct Case {
    const char* text;
    const char* refusal;  // "": allowed
  };
  // clang-format off
  const Case cases[] = {
      {"raw:0x278", ""},        {"raw:0x378", ""},         {"raw:0x3BC", ""},          {"raw:0x1000", ""},
      {"raw:0xE010", ""},       {"raw:0xFFFD", ""},        {"raw:0x70", kRange},       {"raw:0x60", kRange},
      {"raw:0xCF8", kRange},    {"raw:0x3BD", kRange},     {"raw:0x37A", kRange},      {"raw:0xFFF", kRange},
      {"raw:0x1", kRange},      {"raw:0x0", kRange},       {"raw:0xFFFE", kRange},     {"raw:0x10000", kRange},
      {"raw:0x123456789ABCDEF0123", kRange},               {"raw:378", kWith0x},       {"raw:4096", kWith0x},
      {"raw:x378", kWith0x},    {"raw:", kWith0x},         {"raw:0x", kDigits},        {"raw:0xZZ", kDigits},
      {"raw:0x-378", kDigits},  {"raw:0x378 ", kDigits},
  };
  // clang-format on
  for (const Case& c : cases) {
    try {
      const PortName name = ParsePortName(c.text);
      EXPECT_EQ(name.kind->pattern, kRaw);
      EXPECT_STREQ(c.refusal, "") << "accepted " << c.text;
    } catch (const PortNameError& e) {
      const std::string message = e.what();
      EXPECT_STRNE(c.refusal, "") << message;
      EXPECT_NE(message.find(c.text), std::string::npos) << message;
      EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
    }
  }
}

// Port instructions are x86's alone: elsewhere a raw port is still a name
// (so scripts read the same everywhere), the help and `ports` say it is not
// on this machine, and an operation on one stops at the claim with the ports
// that can be used instead.
TEST(PortName, RawPortIoIsSaidToBeMissingWhereTheProcessorHasNone) {
  const PortKind& raw = *ParsePortName("raw:0x378").kind;
  const bool saysMissing =
      PortNamesHelp().find("raw:0xNNN (raw port I/O, x86 PCs only: not on this machine)") != std::string::npos;
  EXPECT_EQ(saysMissing, !kRawPortIo) << PortNamesHelp();
  EXPECT_EQ(raw.devices == nullptr, kRawPortIo) << "`ports` says so only where it is missing";
  if (kRawPortIo) return;
  EXPECT_TRUE(raw.devices({}).empty());
  EXPECT_NE(std::string(raw.noDevices).find("only on x86 PCs"), std::string::npos);
  LinkOptions options;
  options.port = "raw:0x378";
  options.sound = false;
  const auto link = OpenLink(options);
  try {
    link->lport().io().claim();
    ADD_FAILURE() << "claimed";
  } catch (const PortError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("raw:0x378: ") + kNoRawPortIo);
  }
}

TEST(OpenLink, FastIsOnlyForTheVirtualPager) {
  LinkOptions options;
  options.fast = true;
  for (const char* port : {"lpt1", "/dev/parport0", "raw:0x378"}) {
    options.port = port;
    EXPECT_THROW(OpenLink(options), PortNameError) << port;
  }
  options.port = "virtual";
  const auto link = OpenLink(options);
  EXPECT_TRUE(link->isVirtual());
  EXPECT_NE(link->virtualPager(), nullptr);
  EXPECT_EQ(link->base(), 0x378);
}

TEST(OpenLink, EachKindBuildsItsOwnBackEndWithoutOpeningIt) {
  struct Case {
    const char* port;
    const char* description;
    bool isVirtual;
  };
  // clang-format off
  const Case cases[] = {{"lpt2", "lpt2 (0x278, ppdev)", false},
                        {"/dev/parport97", "/dev/parport97", false},
                        {"raw:0x3bc", "raw port I/O at 0x3BC", false},
                        {"virtual:layout=legacy,absent", "virtual pager (legacy layout, absent)", true}};
  // clang-format on
  for (const Case& c : cases) {
    LinkOptions options;
    options.port = c.port;
    options.sound = false;
    const auto link = OpenLink(options);
    EXPECT_EQ(link->description(), c.description) << c.port;
    EXPECT_EQ(link->isVirtual(), c.isVirtual) << c.port;
    EXPECT_EQ(link->base(), ParsePortName(c.port).base) << c.port;
  }
}

TEST(OpenLink, AMissingDeviceFailsTheClaimWithItsName) {
  LinkOptions options;
  options.port = "/dev/parport97";
  const auto link = OpenLink(options);  // nothing is opened yet
  EXPECT_FALSE(link->isVirtual());
  RecordingHost host(link->lport().clock());
  PagerOperations ops(link->lport(), host);
  try {
    ops.ReadPager(link->base(), kPassword.data(), kL);
    ADD_FAILURE() << "read on a missing device";
  } catch (const PortError& e) {
    EXPECT_NE(std::string(e.what()).find("/dev/parport97"), std::string::npos) << e.what();
  }
  EXPECT_EQ(host.resets(), 0);
}

// The virtual pager on the virtual clock, traced to TRACE when given.
LinkOptions FastLink(std::string port, std::string trace = {}) {
  LinkOptions options;
  options.fast = true;
  options.port = std::move(port);
  options.tracePath = std::move(trace);
  return options;
}

using LinkFiles = TempDirTest;

TEST_F(LinkFiles, VirtualMemoryFileOutlivesTheLink) {
  const LinkOptions options = FastLink("virtual:layout=legacy,memory=" + path("pager.bin"));
  const PagerImage image = DistinctImage();
  {
    const auto link = OpenLink(options);
    PagerImage onDisk{};
    LoadImageFile(path("pager.bin"), onDisk);
    EXPECT_EQ(onDisk, ToLegacyLayout(NewImage())) << "created fresh, in the pager's layout";
    RecordingHost host(link->lport().clock());
    PagerOperations ops(link->lport(), host);
    ASSERT_TRUE(ops.WritePager(link->base(), kPassword.data(), image.data(), kL));
  }
  PagerImage onDisk{};
  LoadImageFile(path("pager.bin"), onDisk);
  EXPECT_EQ(onDisk, ToLegacyLayout(image));

  const auto again = OpenLink(options);
  RecordingHost host(again->lport().clock());
  PagerOperations ops(again->lport(), host);
  const OperationResult read = ops.ReadPager(again->base(), kPassword.data(), kL);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.layout, Layout::Legacy);
  EXPECT_TRUE(std::equal(onDisk.begin(), onDisk.end(), ops.ReceiveBuffer.begin()));
}

TEST_F(LinkFiles, CheckingANameCreatesNothing) {
  const LinkOptions options = FastLink("virtual:memory=" + path("pager.bin"));
  EXPECT_EQ(ParsePortName(options.port).virtualOptions.memoryPath, path("pager.bin"));
  EXPECT_EQ(CheckLinkOptions(options).virtualOptions.memoryPath, path("pager.bin"));
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
  const auto link = OpenLink(options);
  EXPECT_TRUE(std::filesystem::exists(path("pager.bin"))) << "the link is what makes it";
}

TEST_F(LinkFiles, TraceIsWrittenWhenAsked) {
  const LinkOptions options = FastLink("virtual", path("link.vcd"));
  {
    const auto link = OpenLink(options);
    RecordingHost host(link->lport().clock());
    PagerOperations ops(link->lport(), host);
    ASSERT_TRUE(ops.ReadPager(link->base(), kPassword.data(), kL));
  }
  std::ifstream trace(path("link.vcd"));
  const std::string text((std::istreambuf_iterator<char>(trace)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("$timescale"), std::string::npos);
  EXPECT_NE(text.find("power"), std::string::npos);
}

TEST_F(LinkFiles, TraceThatCannotBeCreatedRefusesTheLink) {
  LinkOptions options;
  options.port = "virtual";
  options.tracePath = path("missing/link.vcd");
  try {
    OpenLink(options);
    ADD_FAILURE() << "built a link with trace " << options.tracePath;
  } catch (const TraceFileError& e) {
    EXPECT_NE(std::string(e.what()).find(options.tracePath), std::string::npos) << e.what();
  }
}

TEST_F(LinkFiles, TraceThatCannotBeWrittenIsReportedAndTheOperationStands) {
  const LinkOptions options = FastLink("virtual", path("full.vcd"));
  const auto link = OpenLink(options);
  const test::FileSizeLimit full(std::filesystem::file_size(options.tracePath));  // the header only
  EXPECT_EQ(link->traceError(), std::nullopt);
  RecordingHost host(link->lport().clock());
  PagerOperations ops(link->lport(), host);
  EXPECT_TRUE(ops.ReadPager(link->base(), kPassword.data(), kL));
  EXPECT_EQ(link->traceError(), "cannot write the line trace " + options.tracePath + ": File too large");
}

// The levels of sdata_out at each rising edge of sclk_out after the power-up's
// own (its release of Sclk), eight to a byte: what the pager took from the PC,
// and (all 1s) where the PC received.
std::vector<std::string> BytesOnTheWire(const std::string& vcd) {
  std::istringstream lines(vcd);
  char sdataOut = '?', sclkOut = '?';
  bool body = false;
  std::string bits;
  for (std::string line; std::getline(lines, line);) {
    if (line == "$enddefinitions $end") body = true;
    if (!body || line.size() != 2) continue;
    if (line[1] == 'd') sdataOut = line[0];
    if (line[1] == 'c') {
      if (sclkOut == '0' && line[0] == '1') bits += sdataOut;
      sclkOut = line[0];
    }
  }
  std::vector<std::string> bytes;
  for (std::size_t i = 1; i + 8 <= bits.size(); i += 8) bytes.push_back(bits.substr(i, 8));
  return bytes;
}

// A trace can be shared: the programming password's bits are recorded as
// unknown, on the PC's data line and on the line as read back, while the
// rest of the exchange stays readable.
TEST_F(LinkFiles, TraceLeavesThePasswordOut) {
  for (const char* op : {"read", "write", "pass"}) {
    SCOPED_TRACE(op);
    const LinkOptions options = FastLink("virtual", path("secret.vcd"));
    {
      const auto link = OpenLink(options);
      RecordingHost host(link->lport().clock());
      PagerOperations ops(link->lport(), host);
      const PagerImage image = DistinctImage();
      const std::string which = op;
      ASSERT_TRUE(which == "read"    ? ops.ReadPager(link->base(), kPassword.data(), kL)
                  : which == "write" ? ops.WritePager(link->base(), kPassword.data(), image.data(), kL)
                                     : ops.RepeatWritePager(link->base(), kPassword.data(), image.data(), kL));
    }
    std::ifstream trace(options.tracePath);
    const std::string text((std::istreambuf_iterator<char>(trace)), std::istreambuf_iterator<char>());
    const auto bytes = BytesOnTheWire(text);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], "xxxxxxxx");
    EXPECT_EQ(bytes[1], "xxxxxxxx");
    EXPECT_EQ(bytes[2], "11111111") << "the answer: the PC's line released";
    EXPECT_EQ(bytes[3], std::string(op) == "read" ? "10100101" : "01011010") << "the command is readable";
    // Nowhere else does an x stand on a data line, and the read-back line
    // knows its levels again once the password is out.
    std::size_t unknown = 0;
    for (const auto& byte : bytes) unknown += static_cast<std::size_t>(std::count(byte.begin(), byte.end(), 'x'));
    EXPECT_EQ(unknown, 16u);
    const std::size_t body = text.find("$enddefinitions");
    EXPECT_NE(text.find("\n0D\n", body), std::string::npos);
  }
}

// The virtual pager's memory file is held locked while the link lives, also
// across the saves that replace it, so a second program cannot use it.
TEST_F(LinkFiles, MemoryFileIsLockedWhileTheLinkLives) {
  const std::string memory = path("pager.bin");
  auto othersMayLock = [&] {
    const int fd = ::open(memory.c_str(), O_RDONLY | O_CLOEXEC);
    const bool free = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return free;
  };
  const LinkOptions options = FastLink("virtual:memory=" + memory);
  {
    const auto link = OpenLink(options);
    EXPECT_FALSE(othersMayLock()) << "created and locked";
    RecordingHost host(link->lport().clock());
    PagerOperations ops(link->lport(), host);
    const PagerImage image = DistinctImage();
    ASSERT_TRUE(ops.WritePager(link->base(), kPassword.data(), image.data(), kL));
    EXPECT_FALSE(othersMayLock()) << "the saved memory is locked as the old one was";
    const auto second = OpenLink(options);  // this program again: the window choosing the port anew
  }
  EXPECT_TRUE(othersMayLock());

  const int other = ::open(memory.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0);
  try {
    OpenLink(options);
    ADD_FAILURE() << "used a memory file another program holds";
  } catch (const FileInUseError& e) {
    EXPECT_EQ(std::string(e.what()).find(memory + " is in use by another program"), 0u) << e.what();
  }
  ::close(other);
}

// The machine's ppdev ports as the kernel lists them: a standard one and a
// PCIe card's.
class MachinePorts : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    roots_ = {dir_ / "proc", "/dev"};  // the nodes need not exist to be listed
    for (const auto& [number, base] : {std::pair{0, "888"}, std::pair{1, "57360"}}) {
      const std::filesystem::path port = roots_.proc / ("parport" + std::to_string(number));
      std::filesystem::create_directories(port);
      std::ofstream(port / "base-addr") << base << "\t0\n";
    }
    lookup_ = DeviceLookup(roots_);
    lookup_.gpio = dir_ / "no-gpio-chips";  // whatever chips this machine has
  }
  PpdevRoots roots_;
  DeviceLookup lookup_;
};

const PortKind& KindOf(const char* pattern) {
  for (const PortKind& kind : PortKinds()) {
    if (kind.pattern == pattern) return kind;
  }
  throw std::logic_error(pattern);
}

TEST_F(MachinePorts, TheMenuListsThemBesideTheStandardPorts) {
  std::vector<std::string> items;
  for (const PortKind& kind : PortKinds()) {
    for (const PortChoice& choice : MenuChoices(kind, lookup_)) {
      items.push_back(choice.id + " " + choice.caption + " " + choice.port + " / " + choice.hint);
      // Each item selects a port of its own kind, and is found again by it.
      const PortName name = ParsePortName(choice.port);
      EXPECT_EQ(name.kind, &kind) << choice.port;
      const auto all = MenuChoices(kind, lookup_);
      const PortChoice* found = ChoiceFor(name, all);
      EXPECT_TRUE(found != nullptr && found->id == choice.id) << choice.port;
    }
  }
  const std::vector<std::string> expected{
      "PortLPT1 LPT1(378h) lpt1 / Set Print Port To 378H",
      "PortLPT2 LPT2(278h) lpt2 / Set Print Port To 278H",
      "PortLPT3 LPT3(3BCh) lpt3 / Set Print Port To 3BCH",
      "PortParport0 /dev/parport0 (378h) /dev/parport0 / Set Print Port To /dev/parport0",
      "PortParport1 /dev/parport1 (E010h) /dev/parport1 / Set Print Port To /dev/parport1",
      "PortFtdi FTDI USB Adapter ftdi / Use The Only FTDI USB Adapter Attached",
      "PortVirtual Virtual Pager virtual / Use The Virtual Pager (No Cable Needed)"};
  EXPECT_EQ(items, expected);
  EXPECT_EQ(MenuChoices(KindOf(kParport), PpdevRoots{dir_ / "none", "/dev"}).size(), 0u) << "a machine without ports";
  EXPECT_EQ(ChoiceFor(ParsePortName("/dev/parport9"), MenuChoices(KindOf(kParport), roots_)), nullptr);
}

TEST_F(MachinePorts, WhereEachNameLeadsIsSaid) {
  const std::pair<const char*, const char*> cases[] = {
      {"lpt1", "LPT1 (0x378): /dev/parport0"},
      {"lpt2", "LPT2 (0x278): no such port on this machine"},
      {"/dev/parport1", "/dev/parport1 (0xE010)"},
      {"/dev/parport9", "/dev/parport9: no such port on this machine"},
      {"raw:0x3bc", kRawPortIo ? "raw port I/O at 0x3BC" : "raw port I/O at 0x3BC: not on this machine (x86 PCs only)"},
      {"virtual:layout=legacy", "the virtual pager, no hardware"},
  };
  for (const auto& [port, where] : cases) EXPECT_EQ(PortWhere(ParsePortName(port), lookup_), where) << port;
}

}  // namespace
}  // namespace zelpaq::test
