// SPDX-License-Identifier: GPL-3.0-or-later
// The GPIO back-end on simulated chips (tests/gpiosim) against the strict
// virtual pager: the same operations and wire checks as on the parallel port,
// the faults, a stop mid-transfer, the line trace, how the lines are
// requested and given back, and what a chip can refuse.
#include <gtest/gtest.h>

#include <fstream>

#include "GpioSim.h"
#include "assembly/PortKinds.h"
#include "assembly/PortName.h"
#include "link/GpioPort.h"
#include "link/TracingPort.h"
#include "ops_test_support.h"
#include "port_name_test_support.h"
#include "temp_dir_test.h"
#include "wire_test_support.h"

namespace zelpaq::test {
namespace {

using gpiosim::ChipModel;

// The Raspberry Pi's header chip with the default wiring, or an expander
// that drives no line open-drain, wired on its first six lines.
struct ChipRow {
  const char* name;
  ChipModel chip;
  GpioLines lines;
  bool openDrain;
};

std::vector<ChipRow> Chips() {
  GpioLines expanderLines{};
  for (std::size_t i = 0; i < kSignalCount; ++i) expanderLines[i] = GpioLine{.offset = static_cast<int>(i)};
  return {{"Raspberry Pi", gpiosim::RaspberryPi4(), DefaultGpioLines(), true},
          {"expander", gpiosim::Expander("gpiochip2", 16), expanderLines, false}};
}

std::array<unsigned, kSignalCount> Offsets(const GpioLines& lines) {
  std::array<unsigned, kSignalCount> offsets{};
  for (std::size_t i = 0; i < kSignalCount; ++i) offsets[i] = static_cast<unsigned>(lines[i].offset);
  return offsets;
}

// A pager on a GPIO chip's lines, the link on top; everything on the
// virtual clock.
struct GpioBench {
  explicit GpioBench(const ChipRow& row, ProtocolConfig config = {}, WireFaults faults = {},
                     const std::string& tracePath = "")
      : protocol(NewImage(), config), recorder(protocol), pager(recorder, WireTiming{}, faults), tone(clock) {
    attach(row, [this](Nanos at, std::uint8_t reg) { changes.push_back({at, reg}); });
    port = std::make_unique<GpioPort>(GpioAddress{row.chip.name, row.lines}, kBase);
    PortIo* io = port.get();
    if (!tracePath.empty()) {
      trace = std::make_unique<TracingPort>(*port, clock, tracePath, kBase);
      io = trace.get();
    }
    lport = std::make_unique<LPort>(*io, clock, tone, &cancel);
    host = std::make_unique<RecordingHost>(clock);
    ops = std::make_unique<PagerOperations>(*lport, *host);
  }
  ~GpioBench() {
    ops.reset();
    lport.reset();
    trace.reset();
    port.reset();
    gpiosim::DetachAll();
  }
  void attach(const ChipRow& row, std::function<void(Nanos, std::uint8_t)> tap) {
    gpiosim::Attach(
        {row.chip},
        {gpiosim::Cable{.pager = &pager, .clock = &clock, .lines = Offsets(row.lines), .tap = std::move(tap)}});
  }

  bool run(const std::string& op, const PagerImage& image = DistinctImage()) {
    if (op == "read") return (last = ops->ReadPager(kBase, kPassword.data(), kL)).ok;
    if (op == "write") return (last = ops->WritePager(kBase, kPassword.data(), image.data(), kL)).ok;
    return (last = ops->RepeatWritePager(kBase, kPassword.data(), image.data(), kL)).ok;
  }
  // No line of the chip is the program's any more, and the pager is off.
  void expectGivenBack(const GpioLines& lines) const {
    EXPECT_EQ(gpiosim::Observed(0).open, 0) << "the chip is closed";
    for (std::size_t i = 0; i < kSignalCount; ++i) {
      EXPECT_FALSE(gpiosim::Line(0, static_cast<unsigned>(lines[i].offset)).requested)
          << SignalName(static_cast<Signal>(i));
    }
    EXPECT_EQ(gpiosim::Line(0, static_cast<unsigned>(lines[0].offset)).value, 0) << "the power line is left at 0";
    EXPECT_FALSE(pager.powered());
  }

  VirtualClock clock;
  Stop cancel;
  ProgrammingProtocol protocol;
  RecordingProtocol recorder;
  VirtualPager pager;
  RecordingTone tone;
  std::vector<Change> changes;
  std::unique_ptr<GpioPort> port;
  std::unique_ptr<TracingPort> trace;
  std::unique_ptr<LPort> lport;
  std::unique_ptr<RecordingHost> host;
  std::unique_ptr<PagerOperations> ops;
  OperationResult last;
};

// Read, write and a production pass on each chip: every byte the pager
// should have, no phase short of its operation's (the strict pager garbles
// any that is, and the edges say so too), the closing byte clocked with three
// delays a phase, the pager off and every line given back at the end.
TEST(GpioLink, EveryOperationPassesTheStrictPagersWireChecks) {
  for (const ChipRow& row : Chips()) {
    for (const std::string op : {"read", "write", "pass"}) {
      SCOPED_TRACE(std::string(row.name) + " " + op);
      GpioBench bench(row);
      ASSERT_TRUE(bench.run(op)) << Text(bench.last.status);
      EXPECT_EQ(bench.pager.violations(), 0);
      ASSERT_FALSE(bench.changes.empty());
      EXPECT_EQ(bench.changes.back().reg & lines::kPower, 0) << "power off at the end";
      EXPECT_EQ(bench.port->dataRegister(), lines::kIdle);
      bench.expectGivenBack(row.lines);
      if (op != "read") {
        const std::vector<std::uint8_t> block = BlockOf(DistinctImage());
        ASSERT_GE(bench.recorder.fromPc.size(), 4 + block.size());
        EXPECT_TRUE(std::equal(block.begin(), block.end(), bench.recorder.fromPc.begin() + 3)) << "the block as sent";
      }
      const std::vector<WireByte> bytes = Bytes(bench.changes);
      const std::size_t expected = op == "read" ? 4u + (kL + 2) + 1 : 4u + 2 * (kL + 2) + 2 + 1;
      ASSERT_EQ(bytes.size(), expected);
      const int k = op == "read" ? 3 : 2;
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool closing = i + 1 == bytes.size();
        const Nanos phase = (closing ? 3 : k) * Units(1);
        ASSERT_EQ(bytes[i].edges.size(), 16u) << "byte " << i;
        for (std::size_t e = 1; e < 16; ++e) {
          const Nanos length = bytes[i].edges[e] - bytes[i].edges[e - 1];
          EXPECT_GE(length, phase) << "byte " << i << " phase " << e;
          // The link's clock times each phase from the change before it;
          // only the two calls into the kernel come on top.
          EXPECT_LE(length, phase + 2 * gpiosim::kCallTime) << "byte " << i << " phase " << e;
        }
        EXPECT_GE(bytes[i].closing, phase) << "byte " << i << ": the pause before the next byte";
      }
    }
  }
}

// The faults the parallel port is tested with end the same way here.
TEST(GpioLink, FaultsEndTheOperationAsOnTheParallelPort) {
  struct Row {
    const char* name;
    ProtocolConfig config;
    WireFaults faults;
    const char* says;  // the outcome
  };
  ProtocolConfig wrongPassword;
  wrongPassword.password = PackPasswordBcd("1234");
  WireFaults absent;
  absent.absent = true;
  WireFaults flip;
  flip.flipByte = 6;
  const Row rows[] = {
      {"absent", {}, absent, "Pager Power ON Fail !"},
      {"wrong password", wrongPassword, {}, "Password Error"},
      {"flip=6", {}, flip, "Data Checksum Error !"},
  };
  const ChipRow chip = Chips()[0];
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GpioBench bench(chip, row.config, row.faults);
    EXPECT_FALSE(bench.run("write"));
    EXPECT_EQ(bench.port->dataRegister(), lines::kIdle);
    EXPECT_EQ(Text(bench.last.status), row.says);
    bench.expectGivenBack(chip.lines);
  }
}

// A stop in the middle of a byte ends the operation at once, as a stop, with
// the pager off and the lines given back.
TEST(GpioLink, AStopMidTransferSwitchesThePagerOffAndGivesTheLinesBack) {
  for (const ChipRow& row : Chips()) {
    SCOPED_TRACE(row.name);
    GpioBench bench(row);
    Nanos stoppedAt{0};
    // Stop once the pager has taken 20 bytes: in the middle of the block.
    bench.attach(row, [&bench, &stoppedAt](Nanos at, std::uint8_t) {
      if (bench.recorder.fromPc.size() >= 20 && stoppedAt == Nanos(0)) {
        stoppedAt = at;
        bench.cancel.requestNow();
      }
    });
    EXPECT_FALSE(bench.run("write"));
    EXPECT_TRUE(bench.last.stopped);
    EXPECT_EQ(bench.port->dataRegister(), lines::kIdle);
    EXPECT_LT(bench.clock.now() - stoppedAt, std::chrono::milliseconds(5)) << "ends at once";
    bench.expectGivenBack(row.lines);
  }
}

// The lines are the program's only while it works on the pager: requested as
// "zelpaq" (what gpioinfo shows), Sdata and Sclk out open-drain where the
// chip takes it and push-pull where it does not (said once claimed), power
// and reset push-pull, the inputs as inputs.
TEST(GpioLink, LinesAreRequestedAsZelpaqAndGivenBack) {
  for (const ChipRow& row : Chips()) {
    SCOPED_TRACE(row.name);
    GpioBench bench(row);
    bench.port->claim();
    for (std::size_t i = 0; i < kSignalCount; ++i) {
      const Signal signal = static_cast<Signal>(i);
      SCOPED_TRACE(SignalName(signal));
      const gpiosim::LineState line = gpiosim::Line(0, static_cast<unsigned>(row.lines[i].offset));
      EXPECT_TRUE(line.requested);
      EXPECT_EQ(line.consumer, "zelpaq");
      EXPECT_EQ(line.output, IsOutput(signal));
      const bool shared = signal == Signal::SdataOut || signal == Signal::SclkOut;
      EXPECT_EQ(line.openDrain, shared && row.openDrain);
    }
    EXPECT_EQ(bench.port->openDrain(), row.openDrain);
    EXPECT_EQ(bench.port->remark().empty(), row.openDrain) << bench.port->remark();
    if (!row.openDrain) {
      EXPECT_NE(bench.port->remark().find("push-pull, as the chip refused open-drain"), std::string::npos);
      EXPECT_EQ(gpiosim::Observed(0).openDrainRefused, 1);
    }
    EXPECT_EQ(gpiosim::Line(0, static_cast<unsigned>(row.lines[0].offset)).value, 0) << "the pager starts off";
    EXPECT_EQ(gpiosim::Line(0, static_cast<unsigned>(row.lines[2].offset)).value, 1) << "Sdata released";
    // Power on, then released without going idle: the power goes off first.
    bench.port->out(kBase, 0xFD);
    EXPECT_EQ(gpiosim::Line(0, static_cast<unsigned>(row.lines[0].offset)).value, 1);
    bench.port->release();
    bench.expectGivenBack(row.lines);
    EXPECT_EQ(bench.port->dataRegister() & lines::kPower, 0) << "a new claim does not power the pager";
  }
}

// A single register access outside an operation takes the lines for itself
// and gives them back.
TEST(GpioLink, AnAccessOutsideAnOperationGivesTheLinesBack) {
  const ChipRow row = Chips()[0];
  GpioBench bench(row);
  EXPECT_EQ(bench.port->in(kBase + 1) & (lines::kSdata | lines::kSclk), lines::kSdata | lines::kSclk);
  bench.port->out(kBase, lines::kIdle);
  EXPECT_EQ(gpiosim::Observed(0).opens, 2);
  bench.expectGivenBack(row.lines);
}

// The VCD trace of the same write on the parallel port's virtual pager and
// on a GPIO chip reads the same: the link runs the same steps on the same
// clock, so the outputs change in the same order and each input shows the
// same levels in the same order.
class GpioTrace : public TempDirTest {};

TEST_F(GpioTrace, ReadsAsTheParallelPorts) {
  {
    Bench bench;
    TracingPort trace(bench.io, bench.clock, dir_ / "lpt.vcd", kBase);
    LPort lport(trace, bench.clock, bench.tone, &bench.cancel);
    PagerOperations ops(lport, bench.host);
    const PagerImage image = DistinctImage();
    ASSERT_TRUE(ops.WritePager(kBase, kPassword.data(), image.data(), kL));
  }
  const TraceReading parallel = ReadTrace(dir_ / "lpt.vcd");
  ASSERT_GT(parallel.outputs.size(), 1000u);
  ASSERT_GT(parallel.inputs.at('D').size(), 100u) << "the read-back's bits";
  for (const ChipRow& row : Chips()) {
    SCOPED_TRACE(row.name);
    const std::filesystem::path path = dir_ / (std::string(row.chip.name) + ".vcd");
    {
      GpioBench bench(row, {}, {}, path.string());
      ASSERT_TRUE(bench.run("write"));
    }
    const TraceReading gpio = ReadTrace(path);
    EXPECT_TRUE(gpio.outputs == parallel.outputs);
    EXPECT_TRUE(gpio.inputs == parallel.inputs);
  }
}

// What a chip can refuse, each said with what to do, and nothing left held.
TEST(GpioLink, RefusalsSayWhatToDo) {
  struct Row {
    const char* name;
    ChipModel chip;
    const char* port;
    const char* says;
  };
  ChipModel busy = gpiosim::RaspberryPi4();
  busy.heldBy[24] = "spi0 CS0";
  ChipModel kernel = gpiosim::RaspberryPi4();
  kernel.heldBy[17] = "";
  ChipModel denied = gpiosim::RaspberryPi4();
  denied.denied = true;
  const Row rows[] = {
      {"no such chip", gpiosim::RaspberryPi4(), "gpio:gpiochip7", "gpio:gpiochip7: no such GPIO chip on this machine"},
      {"line held", busy, "gpio:gpiochip0",
       "line 24 (GPIO24), wired to sdata_in, is in use by \"spi0 CS0\" (gpioinfo gpiochip0 shows its holder)"},
      {"line held by the kernel", kernel, "gpio:pinctrl-bcm2711",
       "line 17 (GPIO17), wired to power, is in use by the kernel"},
      {"no such line name", gpiosim::RaspberryPi4(), "gpio:gpiochip0,reset=GPIO99",
       "no line named 'GPIO99' for reset (gpioinfo gpiochip0 lists the names"},
      {"no such offset", gpiosim::RaspberryPi4(), "gpio:0,sclk_in=58", "no line 58 for sclk_in: its lines are 0 to 57"},
      {"one line twice", gpiosim::RaspberryPi4(), "gpio:gpiochip0,reset=GPIO17",
       "power and reset are both line 17 (GPIO17); each signal needs a line of its own"},
      {"denied", denied, "gpio:gpiochip0", "permission denied"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    gpiosim::Attach({row.chip});
    const PortName name = ParsePortName(row.port);
    GpioPort port(name.gpio, kBase);
    try {
      port.claim();
      ADD_FAILURE() << "claimed";
    } catch (const PortError& e) {
      EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(gpiosim::Observed(0).open, 0) << "the chip is closed again";
    for (unsigned offset = 0; offset < row.chip.lines; ++offset) EXPECT_FALSE(gpiosim::Line(0, offset).requested);
  }
  gpiosim::DetachAll();
}

// gpio port names: the chip as libgpiod looks it up, and each signal's line
// by offset or by name; signals not named keep the Raspberry Pi's.
TEST(GpioPortName, NamesAChipAndTheLinesOfItsSignals) {
  test::CheckPortNames(
      "gpio",
      {
          {"gpio:gpiochip0", "gpio:gpiochip0", "power=17,reset=27,sdata_out=22,sclk_out=23,sdata_in=24,sclk_in=25"},
          {"GPIO:gpiochip0,power=17,reset=27,sdata_out=22,sclk_out=23,sdata_in=24,sclk_in=25", "gpio:gpiochip0",
           "power=17,reset=27,sdata_out=22,sclk_out=23,sdata_in=24,sclk_in=25"},
          {"gpio:pinctrl-rp1,Power=GPIO5,sclk_in=6",
           "gpio:pinctrl-rp1,power=GPIO5,reset=27,sdata_out=22,sclk_out=23,sdata_in=24,sclk_in=6",
           "power=GPIO5,reset=27,sdata_out=22,sclk_out=23,sdata_in=24,sclk_in=6"},
          {"gpio:/dev/gpiochip4,reset=007",
           "gpio:/dev/gpiochip4,power=17,reset=7,sdata_out=22,sclk_out=23,sdata_in=24,sclk_in=25",
           "power=17,reset=7,sdata_out=22,sclk_out=23,sdata_in=24,sclk_in=25"},
          {"gpio", "", "name the GPIO chip, e.g. gpio:gpiochip0"},
          {"gpio:", "", "name the GPIO chip"},
          {"gpio:,power=1", "", "name the GPIO chip"},
          {"gpio:gpiochip0,power", "", "'power' is not SIGNAL=LINE"},
          {"gpio:gpiochip0,colour=1", "", "no signal 'colour'"},
          {"gpio:gpiochip0,power=1,power=2", "", "power is given twice"},
          {"gpio:gpiochip0,reset=", "", "reset= needs a line"},
          {"gpio:gpiochip0,power=22", "", "power and sdata_out are both on line 22"},
          {"gpio:gpiochip0,power=GPIO5,reset=GPIO5", "", "power and reset are both on line GPIO5"},
          {"gpio:gpiochip0,power=99999999999", "", "no chip has a line that far"},
      },
      [](const PortName& name) { return GpioLinesText(name.gpio.lines); });
}

// The chips of the machine (nodes in an injected /dev, each backed by a
// simulated chip) are listed for `ports` and the I/O Port menu in the order
// of their numbers, and a chip keeps one rest however it is named.
class GpioChips : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (const char* node : {"gpiochip0", "gpiochip10", "gpiochip2", "gpiochip3", "gpiochipX", "ttyS0"}) {
      std::ofstream(dir_ / node).put('\0');
    }
    ChipModel pi = gpiosim::RaspberryPi4();
    pi.path = (dir_ / "gpiochip0").string();
    ChipModel expander = gpiosim::Expander("gpiochip2", 16);
    expander.path = (dir_ / "gpiochip2").string();
    ChipModel denied = gpiosim::Expander("gpiochip10", 8);
    denied.path = (dir_ / "gpiochip10").string();
    denied.denied = true;
    gpiosim::Attach({pi, denied, expander});  // gpiochip3 is gone: no chip behind its node
    lookup_.gpio = dir_;
  }
  void TearDown() override {
    gpiosim::DetachAll();
    TempDirTest::TearDown();
  }
  DeviceLookup lookup_;
};

TEST_F(GpioChips, AreListedForPortsAndTheMenu) {
  const PortKind& kind = *ParsePortName("gpio:gpiochip0").kind;
  const std::vector<PortDevice> devices = kind.devices(lookup_);
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0].port, "gpio:gpiochip0");
  EXPECT_EQ(devices[0].line, "gpio:gpiochip0  pinctrl-bcm2711  58 lines  usable");
  EXPECT_TRUE(devices[0].usable);
  ASSERT_EQ(devices[0].facts.size(), 3u);
  EXPECT_EQ(devices[0].facts[0], (std::pair<std::string, PortDevice::Value>{"device", (dir_ / "gpiochip0").string()}));
  EXPECT_EQ(devices[0].facts[1], (std::pair<std::string, PortDevice::Value>{"label", std::string("pinctrl-bcm2711")}));
  EXPECT_EQ(devices[0].facts[2], (std::pair<std::string, PortDevice::Value>{"lines", 58L}));
  EXPECT_EQ(devices[1].port, "gpio:gpiochip2");
  EXPECT_EQ(devices[2].port, "gpio:gpiochip10");
  EXPECT_FALSE(devices[2].usable);
  EXPECT_NE(devices[2].problem.find("permission denied"), std::string::npos);
  EXPECT_NE(devices[2].line.find("not usable: permission denied"), std::string::npos);
  EXPECT_EQ(devices[2].facts[2].second, PortDevice::Value()) << "unknown lines are null";

  std::vector<std::string> menu;
  for (const PortChoice& c : MenuChoices(kind, lookup_)) menu.push_back(c.id + " " + c.port + " " + c.caption);
  EXPECT_EQ(menu, (std::vector<std::string>{"PortGpio_gpiochip0 gpio:gpiochip0 GPIO gpiochip0 (pinctrl-bcm2711)",
                                            "PortGpio_gpiochip2 gpio:gpiochip2 GPIO gpiochip2 (pca9535)",
                                            "PortGpio_gpiochip10 gpio:gpiochip10 GPIO gpiochip10"}));
  EXPECT_NE(ChoiceFor(ParsePortName("gpio:gpiochip2"), MenuChoices(kind, lookup_)), nullptr);
  EXPECT_EQ(ChoiceFor(ParsePortName("gpio:gpiochip2,power=5"), MenuChoices(kind, lookup_)), nullptr)
      << "another wiring is another port";
  DeviceLookup none;
  none.gpio = dir_ / "none";
  EXPECT_TRUE(kind.devices(none).empty()) << "a machine without GPIO chips";
}

TEST_F(GpioChips, EachChipKeepsOneRestAndSaysWhereItLeads) {
  const std::pair<const char*, const char*> keys[] = {
      {"gpio:gpiochip0", "gpio-gpiochip0"},
      {"gpio:0", "gpio-gpiochip0"},
      {"gpio:pinctrl-bcm2711,power=4", "gpio-gpiochip0"},
      {"gpio:gpiochip2", "gpio-gpiochip2"},
      {"gpio:gpiochip9", "gpio-gpiochip9"},
      {"gpio:my chip", "gpio-my_chip"},
  };
  for (const auto& [port, key] : keys) EXPECT_EQ(RestKey(ParsePortName(port), lookup_), key) << port;
  EXPECT_EQ(PortWhere(ParsePortName("gpio:0"), lookup_),
            "GPIO chip gpiochip0 (pinctrl-bcm2711), power=17,reset=27,sdata_out=22,sclk_out=23,sdata_in=24,sclk_in=25");
  EXPECT_EQ(PortWhere(ParsePortName("gpio:gpiochip9,power=GPIO4"), lookup_),
            "GPIO chip gpiochip9, power=GPIO4,reset=27,sdata_out=22,sclk_out=23,sdata_in=24,sclk_in=25: "
            "not on this machine");
}

}  // namespace
}  // namespace zelpaq::test
