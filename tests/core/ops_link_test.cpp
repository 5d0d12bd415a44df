// Port names as users type them, and the links built from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "image/ImageFile.h"
#include "link/TracingPort.h"
#include "ops/Link.h"
#include "ops/PagerOperations.h"
#include "ops/PortName.h"
#include "ops_test_support.h"

namespace zelpaq::testing {
namespace {

TEST(PortName, KnownNames) {
  struct Case {
    const char* text;
    PortName::Kind kind;
    int base;
    const char* device;
  };
  const Case cases[] = {
      {"lpt1", PortName::Kind::Ppdev, 0x378, ""},
      {"lpt2", PortName::Kind::Ppdev, 0x278, ""},
      {"lpt3", PortName::Kind::Ppdev, 0x3BC, ""},
      {"/dev/parport1", PortName::Kind::Ppdev, 0x378, "/dev/parport1"},
      {"raw:0x3bc", PortName::Kind::Raw, 0x3BC, ""},
      {"raw:278", PortName::Kind::Raw, 0x278, ""},
      {"virtual", PortName::Kind::Virtual, 0x378, ""},
      {"virtual:layout=legacy,absent", PortName::Kind::Virtual, 0x378, ""},
  };
  for (const Case& c : cases) {
    const PortName name = ParsePortName(c.text);
    EXPECT_EQ(name.kind, c.kind) << c.text;
    EXPECT_EQ(name.base, c.base) << c.text;
    EXPECT_EQ(name.device, c.device) << c.text;
  }
  EXPECT_EQ(ParsePortName("virtual:layout=legacy,absent").virtualOptions.layout, Layout::Legacy);
  EXPECT_TRUE(ParsePortName("virtual:layout=legacy,absent").virtualOptions.absent);
}

TEST(PortName, RefusesNamingWhatItCannotUse) {
  struct Case {
    const char* text;
    const char* named;  // the message must name this
  };
  const Case cases[] = {{"lpt4", "lpt4"},         {"", "lpt1, lpt2"},          {"LPT 1", "LPT 1"},
                        {"/dev/parport", "/dev/parport"}, {"raw:", "raw:"},     {"raw:0xZZ", "raw:0xZZ"},
                        {"raw:0x10000", "raw:0x10000"},   {"virtualx", "virtualx"}, {"virtual:colour=red", "colour"}};
  for (const Case& c : cases) {
    try {
      ParsePortName(c.text);
      ADD_FAILURE() << "accepted '" << c.text << "'";
    } catch (const PortNameError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(ParsePortName("virtual:").kind, PortName::Kind::Virtual) << "an empty option list is allowed";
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

class LinkFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("zelpaq-link-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(LinkFiles, VirtualMemoryFileOutlivesTheLink) {
  LinkOptions options;
  options.fast = true;
  options.port = "virtual:layout=legacy,memory=" + path("pager.bin");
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
  ASSERT_TRUE(ops.ReadPager(again->base(), kPassword.data(), kL));
  EXPECT_EQ(ops.LegacyLayout, 1);
  EXPECT_TRUE(std::equal(onDisk.begin(), onDisk.end(), ops.ReceiveBuffer.begin()));
}

TEST_F(LinkFiles, TraceIsWrittenWhenAsked) {
  LinkOptions options;
  options.fast = true;
  options.port = "virtual";
  options.tracePath = path("link.vcd");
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
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  LinkOptions options;
  options.fast = true;
  options.port = "virtual";
  options.tracePath = "/dev/full";
  const auto link = OpenLink(options);
  EXPECT_EQ(link->traceError(), "");
  RecordingHost host(link->lport().clock());
  PagerOperations ops(link->lport(), host);
  EXPECT_TRUE(ops.ReadPager(link->base(), kPassword.data(), kL));
  EXPECT_NE(link->traceError().find("/dev/full"), std::string::npos) << link->traceError();
}

}  // namespace
}  // namespace zelpaq::testing
