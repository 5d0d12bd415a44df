// SPDX-License-Identifier: GPL-3.0-or-later
// `ports` on a machine whose devices the test lays out: a parallel port the
// kernel lists, and GPIO chips (their nodes in a folder of the test's, each a
// simulated chip), for people and as JSON.
#include "PortsReport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "GpioSim.h"
#include "temp_dir_test.h"

namespace zelpaq::cli {
namespace {

class PortsReportTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    lookup_.ppdev = {dir_ / "proc", dir_ / "dev"};
    std::filesystem::create_directories(dir_ / "proc" / "parport0");
    std::ofstream(dir_ / "proc" / "parport0" / "base-addr") << "888\t0\n";
    lookup_.gpio = dir_ / "dev";
    std::filesystem::create_directories(dir_ / "dev");
    for (const char* node : {"gpiochip0", "gpiochip1", "parport0"}) std::ofstream(dir_ / "dev" / node).put('\0');
    gpiosim::ChipModel pi = gpiosim::RaspberryPi4();
    pi.path = (dir_ / "dev" / "gpiochip0").string();
    gpiosim::ChipModel denied = gpiosim::Expander("gpiochip1", 8);
    denied.path = (dir_ / "dev" / "gpiochip1").string();
    denied.denied = true;
    gpiosim::Attach({pi, denied});
  }
  void TearDown() override {
    gpiosim::DetachAll();
    TempDirTest::TearDown();
  }
  DeviceLookup lookup_;
};

TEST_F(PortsReportTest, ListsTheChipsBesideTheOtherPorts) {
  const std::string text = PortsReport(lookup_, false);
  for (const char* line : {"/dev/parport0", "gpio:gpiochip0  pinctrl-bcm2711  58 lines  usable\n",
                           "gpio:gpiochip1  (no label)  ?  not usable: permission denied",
                           "The virtual pager is always there: --port virtual"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  }
  EXPECT_EQ(text.find("No GPIO chip"), std::string::npos) << text;
}

TEST_F(PortsReportTest, JsonGivesEachChipsFields) {
  const nlohmann::json list = nlohmann::json::parse(PortsReport(lookup_, true));
  ASSERT_TRUE(list.is_array());
  nlohmann::json chips = nlohmann::json::array();
  bool parport = false;
  for (const nlohmann::json& row : list) {
    if (row.at("kind") == "gpio") chips.push_back(row);
    parport = parport || row.at("kind") == "parport";
  }
  EXPECT_TRUE(parport) << list.dump();
  ASSERT_EQ(chips.size(), 2u) << list.dump();
  EXPECT_EQ(chips[0], nlohmann::json::parse(R"({"kind": "gpio", "port": "gpio:gpiochip0", "device": ")" +
                                            (dir_ / "dev" / "gpiochip0").string() +
                                            R"(", "label": "pinctrl-bcm2711", "lines": 58, "usable": true,
                                               "problem": null})"));
  EXPECT_EQ(chips[1].at("port"), "gpio:gpiochip1");
  EXPECT_TRUE(chips[1].at("label").is_null());
  EXPECT_TRUE(chips[1].at("lines").is_null());
  EXPECT_EQ(chips[1].at("usable"), false);
  EXPECT_NE(chips[1].at("problem").get<std::string>().find("permission denied"), std::string::npos);
}

TEST_F(PortsReportTest, AMachineWithoutChipsSaysSo) {
  lookup_.gpio = dir_ / "empty";
  EXPECT_NE(PortsReport(lookup_, false).find("No GPIO chip: none under /dev (gpiochipN).\n"), std::string::npos);
  for (const nlohmann::json& row : nlohmann::json::parse(PortsReport(lookup_, true))) EXPECT_NE(row.at("kind"), "gpio");
}

}  // namespace
}  // namespace zelpaq::cli
