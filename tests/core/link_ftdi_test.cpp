// SPDX-License-Identifier: GPL-3.0-or-later
// The FTDI back-end on simulated chips (tests/ftdisim) against the strict
// virtual pager: the same operations and wire checks as on the parallel port,
// the faults, a stop mid-transfer, the line trace, and what the adapter
// itself can refuse.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "FtdiSim.h"
#include "assembly/PortKinds.h"
#include "assembly/PortName.h"
#include "link/FtdiPort.h"
#include "link/TracingPort.h"
#include "ops_test_support.h"
#include "port_name_test_support.h"
#include "temp_dir_test.h"
#include "wire_test_support.h"

namespace zelpaq::test {
namespace {

using ftdisim::ChipModel;

// A pager on an FTDI adapter's cable, the link on top; everything on the
// virtual clock.
struct FtdiBench {
  explicit FtdiBench(ChipModel chip, ProtocolConfig config = {}, WireFaults faults = {},
                     const std::string& tracePath = "")
      : protocol(NewImage(), config), recorder(protocol), pager(recorder, WireTiming{}, faults), tone(clock) {
    ftdisim::Cable cable{.pager = &pager, .clock = &clock, .pins = DefaultFtdiPins()};
    cable.tap = [this](Nanos at, std::uint8_t reg) { changes.push_back({at, reg}); };
    ftdisim::Attach({std::move(chip)}, {cable});
    port = std::make_unique<FtdiPort>(FtdiAddress{}, DefaultFtdiPins(), kBase, clock);
    PortIo* io = port.get();
    if (!tracePath.empty()) {
      trace = std::make_unique<TracingPort>(*port, clock, tracePath, kBase);
      io = trace.get();
    }
    lport = std::make_unique<LPort>(*io, clock, tone, &cancel);
    host = std::make_unique<RecordingHost>(clock);
    ops = std::make_unique<PagerOperations>(*lport, *host);
  }
  ~FtdiBench() { ftdisim::DetachAll(); }

  bool run(const std::string& op, const PagerImage& image = DistinctImage()) {
    if (op == "read") return (last = ops->ReadPager(kBase, kPassword.data(), kL)).ok;
    if (op == "write") return (last = ops->WritePager(kBase, kPassword.data(), image.data(), kL)).ok;
    return (last = ops->RepeatWritePager(kBase, kPassword.data(), image.data(), kL)).ok;
  }

  VirtualClock clock;
  Stop cancel;
  ProgrammingProtocol protocol;
  RecordingProtocol recorder;
  VirtualPager pager;
  RecordingTone tone;
  std::vector<Change> changes;
  std::unique_ptr<FtdiPort> port;
  std::unique_ptr<TracingPort> trace;
  std::unique_ptr<LPort> lport;
  std::unique_ptr<RecordingHost> host;
  std::unique_ptr<PagerOperations> ops;
  OperationResult last;
};

ChipModel Chip(const std::string& name) {
  if (name == "FT232R") return ftdisim::Ft232r("A10K1234");
  if (name == "FT231X") return ftdisim::Ft231x("DN05XYZ");
  if (name == "FT2232H") return ftdisim::Ft2232h("FT2H0001");
  return ftdisim::Ft232h("FT1ABCDE");
}

const char* kChips[] = {"FT232R", "FT231X", "FT232H", "FT2232H"};

// Read, write and a production pass on each chip: every byte the pager
// should have, no phase short of its operation's (the strict pager garbles
// any that is, and the edges say so too), the closing byte clocked with three
// delays a phase, and the pager off at the end.
TEST(FtdiLink, EveryOperationPassesTheStrictPagersWireChecks) {
  for (const char* chip : kChips) {
    for (const std::string op : {"read", "write", "pass"}) {
      SCOPED_TRACE(std::string(chip) + " " + op);
      FtdiBench bench(Chip(chip));
      ASSERT_TRUE(bench.run(op)) << Text(bench.last.status);
      EXPECT_EQ(bench.pager.violations(), 0);
      EXPECT_FALSE(bench.pager.powered());
      ASSERT_FALSE(bench.changes.empty());
      EXPECT_EQ(bench.changes.back().reg & lines::kPower, 0) << "power off at the end";
      EXPECT_EQ(bench.port->dataRegister(), lines::kIdle);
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
          // Not much longer either: the chip, not the host, times them (a
          // phase is whole samples of the shortest period the chip may keep).
          EXPECT_LT(length, phase + phase / 8) << "byte " << i << " phase " << e;
        }
        EXPECT_GE(bytes[i].closing, phase) << "byte " << i << ": the pause before the next byte";
      }
    }
  }
}

// The chip plays a byte's last wait while the link goes on, so whatever the
// operation waits between two bytes (a closing wait, a pause of 50 or 100 ms)
// must still be on the wire whole: from one byte's last Sclk edge to the next
// request takes no less time than on the parallel port, where each wait is
// exact on the virtual clock.
TEST(FtdiLink, NoStretchBetweenTwoBytesIsShorterThanOnTheParallelPort) {
  for (const std::string op : {"read", "write"}) {
    std::vector<Change> parallel;
    {
      Bench bench;
      std::uint8_t last = lines::kIdle;
      bench.io.onOut = [&](int address, std::uint8_t value) {
        if (address != kBase || value == last) return;
        parallel.push_back({bench.clock.now(), value});
        last = value;
      };
      ASSERT_TRUE(op == "read" ? bench.read() : bench.write(DistinctImage()));
    }
    const std::vector<WireByte> reference = Bytes(parallel);
    for (const char* chip : kChips) {
      SCOPED_TRACE(std::string(chip) + " " + op);
      FtdiBench bench(Chip(chip));
      ASSERT_TRUE(bench.run(op));
      const std::vector<WireByte> bytes = Bytes(bench.changes);
      ASSERT_EQ(bytes.size(), reference.size());
      for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        EXPECT_GE(bytes[i + 1].request - bytes[i].edges.back(), reference[i + 1].request - reference[i].edges.back())
            << "between bytes " << i << " and " << i + 1;
      }
    }
  }
}

// The faults the parallel port is tested with end the same way here.
TEST(FtdiLink, FaultsEndTheOperationAsOnTheParallelPort) {
  struct Row {
    const char* name;
    ProtocolConfig config;
    WireFaults faults;
    const char* op;
    const char* says;  // the outcome
  };
  ProtocolConfig wrongPassword;
  wrongPassword.password = PackPasswordBcd("1234");
  WireFaults absent;
  absent.absent = true;
  WireFaults flip;
  flip.flipByte = 6;
  const Row rows[] = {
      {"absent", {}, absent, "write", "Pager Power ON Fail !"},
      {"wrong password", wrongPassword, {}, "write", "Password Error"},
      {"flip=6", {}, flip, "write", "Data Checksum Error !"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FtdiBench bench(Chip("FT232H"), row.config, row.faults);
    EXPECT_FALSE(bench.run(row.op));
    EXPECT_FALSE(bench.pager.powered());
    EXPECT_EQ(bench.port->dataRegister(), lines::kIdle);
    EXPECT_EQ(Text(bench.last.status), row.says);
  }
}

// A stop in the middle of a byte ends the operation at once, as a stop, with
// the pager off.
TEST(FtdiLink, AStopMidTransferSwitchesThePagerOff) {
  for (const char* chip : kChips) {
    SCOPED_TRACE(chip);
    FtdiBench bench(Chip(chip));
    Nanos stoppedAt{0};
    // Stop once the pager has taken 20 bytes, from the wire's side: in the
    // middle of the block's stream of samples.
    auto tap = [&bench, &stoppedAt](Nanos at, std::uint8_t) {
      if (bench.recorder.fromPc.size() >= 20 && stoppedAt == Nanos(0)) {
        stoppedAt = at;
        bench.cancel.requestNow();
      }
    };
    ftdisim::Cable cable{.pager = &bench.pager, .clock = &bench.clock, .pins = DefaultFtdiPins(), .tap = tap};
    ftdisim::Attach({Chip(chip)}, {cable});
    EXPECT_FALSE(bench.run("write"));
    EXPECT_TRUE(bench.last.stopped);
    EXPECT_FALSE(bench.pager.powered());
    EXPECT_EQ(bench.port->dataRegister(), lines::kIdle);
    EXPECT_LT(bench.clock.now() - stoppedAt, std::chrono::milliseconds(20)) << "ends at once";
  }
}

// The pager is given the whole time-out from the request on the wire, as on
// the parallel port, though the adapter shows each sample a USB trip late:
// an answer in its last half millisecond is taken; with none, the wait ends
// soon after the time-out and the clock line never moves.
TEST(FtdiLink, TheAnswerIsWaitedForOverTheWholeTimeOut) {
  using std::chrono::milliseconds;
  WireFaults late;
  late.lateAnswer = milliseconds(30);
  struct Case {
    int timeout;  // 50 units: 24.98 ms, 61: 30.47 ms
    int result;
  };
  for (const char* chip : {"FT232R", "FT232H"}) {
    for (const Case c : {Case{50, -1}, Case{61, 0}, Case{2000, 0}}) {
      SCOPED_TRACE(std::string(chip) + " time-out " + std::to_string(c.timeout));
      FtdiBench bench(Chip(chip), {}, late);
      bench.port->claim();
      ASSERT_EQ(bench.lport->PowerOn(kBase, 8000, 60), 0);
      const std::size_t before = bench.changes.size();
      const Nanos start = bench.clock.now();
      EXPECT_EQ(bench.lport->TxData3(kBase, 0xA5, c.timeout, 1), c.result);
      if (c.result == 0) continue;
      EXPECT_GE(bench.clock.now() - start, Units(c.timeout));
      EXPECT_LT(bench.clock.now() - start, Units(c.timeout) + milliseconds(5));
      for (std::size_t i = before; i < bench.changes.size(); ++i) {
        EXPECT_NE(bench.changes[i].reg & lines::kSclk, 0) << "no clock pulse";
      }
      bench.port->release();
    }
  }
}

// The VCD trace of the same write on the parallel port's virtual pager and on
// each chip reads the same: the PC's outputs change in the same order, and
// the data line it reads shows the same levels in the same order (every bit
// of the read-back). When the PC looks differs with the back-end: the clock
// line may show a low fewer where the pager had already answered by the
// adapter's first look, never one more.
class FtdiTrace : public TempDirTest {};

TEST_F(FtdiTrace, ReadsAsTheParallelPorts) {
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
  for (const char* chip : kChips) {
    SCOPED_TRACE(chip);
    const std::filesystem::path path = dir_ / (std::string(chip) + ".vcd");
    {
      FtdiBench bench(Chip(chip), {}, {}, path.string());
      ASSERT_TRUE(bench.run("write"));
    }
    const TraceReading ftdi = ReadTrace(path);
    EXPECT_TRUE(ftdi.outputs == parallel.outputs);
    EXPECT_TRUE(ftdi.inputs.at('D') == parallel.inputs.at('D'));
    const std::vector<char>& sclk = ftdi.inputs.at('C');
    const std::vector<char>& lptSclk = parallel.inputs.at('C');
    EXPECT_LE(sclk.size(), lptSclk.size());
    EXPECT_GE(sclk.size() + 4, lptSclk.size());
    EXPECT_EQ(sclk.back(), lptSclk.back());
  }
}

// The chip is measured, not trusted: the FT232R's samples come faster than
// the rate set, and the link counts on the period it measured.
TEST(FtdiLink, MeasuresTheSamplePeriodTheChipReallyKeeps) {
  struct Row {
    const char* chip;
    double factor;
  };
  for (const Row& row : {Row{"FT232R", 1.25}, Row{"FT232H", 1.0}}) {
    SCOPED_TRACE(row.chip);
    FtdiBench bench(Chip(row.chip));
    bench.port->claim();
    const double nominal = 1e9 / ftdisim::Observed(0).rate;
    const double measured = static_cast<double>(bench.port->samplePeriod().count());
    EXPECT_NEAR(measured, nominal / row.factor, nominal * 0.01);
    EXPECT_LT(bench.port->shortestPeriod(), bench.port->samplePeriod());
    EXPECT_EQ(ftdisim::Observed(0).bitmode, 0x04) << "synchronous bit-bang";
    EXPECT_EQ(ftdisim::Observed(0).direction, 0x0F) << "D0-D3 out, D4 and D5 in";
    EXPECT_EQ(ftdisim::Observed(0).latencyMs, 1);
    bench.port->release();
  }
}

// A chip whose clock runs several times as fast as asked holds its samples
// in flight for too short a time to be kept fed while its clock is measured,
// and one far slower would drag every phase: each is asked again at a rate
// that makes it run at the planned one, and no phase is short.
TEST(FtdiLink, AChipFarFromTheRateAskedIsAskedAgain) {
  for (const double factor : {0.2, 2.0, 3.5, 6.0}) {
    SCOPED_TRACE(factor);
    ChipModel odd = Chip("FT232R");
    odd.clockFactor = factor;
    FtdiBench bench(odd);
    ASSERT_TRUE(bench.run("write")) << Text(bench.last.status);
    EXPECT_EQ(bench.pager.violations(), 0);
    const double real = ftdisim::Observed(0).rate * factor;
    EXPECT_LE(real, 30'000 * 1.5);
    EXPECT_GE(real, 30'000 / 4);
  }
}

// A host so busy that the thread stops for milliseconds at a time while the
// chip's clock is measured: the chip runs dry and packets are seen late,
// which makes the stream look slower than the chip is. Whether the thread
// sees it waited for a CPU or not (a virtual machine whose host takes the CPU
// away), the shortest period counted on is still no longer than the chip's
// real one, and long stalls do not make it much shorter.
class StallingClock final : public Clock {
 public:
  StallingClock(Nanos every, Nanos stall, bool seen) : every_(every), stall_(stall), next_(every), seen_(seen) {}
  Nanos now() override {
    stallDue();
    return inner_.now();
  }
  void sleepUntil(Nanos deadline) override {
    inner_.sleepUntil(deadline);
    stallDue();
  }
  void pollPause(Nanos deadline) override { inner_.pollPause(deadline); }
  std::optional<Nanos> waitedForCpu() override { return seen_ ? waited_ : Nanos(0); }

 private:
  void stallDue() {
    if (inner_.now() < next_) return;
    inner_.advance(stall_);
    waited_ += stall_;
    next_ = inner_.now() + every_;
  }
  VirtualClock inner_;
  Nanos every_;
  Nanos stall_;
  Nanos next_;
  bool seen_;
  Nanos waited_{0};
};

TEST(FtdiLink, AHostStallingWhileTheChipIsMeasuredShortensNoPhase) {
  using std::chrono::microseconds;
  using std::chrono::milliseconds;
  struct Row {
    const char* name;
    Nanos every;
    Nanos stall;
    bool seen;
    double atLeast;  // of the real period: each stall costs only the stretch of the measurement it fell in
  };
  const Row rows[] = {
      {"long stalls, the wait seen", milliseconds(30), milliseconds(8), true, 0.94},
      {"long stalls, the wait unseen", milliseconds(30), milliseconds(8), false, 0.94},
      {"short stalls between two packets, the wait seen", microseconds(2500), microseconds(700), true, 0.5},
  };
  for (const Row& row : rows) {
    for (const char* chip : {"FT232R", "FT232H"}) {
      SCOPED_TRACE(std::string(chip) + ", " + row.name);
      StallingClock clock(row.every, row.stall, row.seen);
      const ChipModel model = Chip(chip);
      ftdisim::Attach({model}, {ftdisim::Cable{.clock = &clock}});
      FtdiPort port(FtdiAddress{}, DefaultFtdiPins(), kBase, clock);
      port.claim();
      const double real = 1e9 / (ftdisim::Observed(0).rate * model.clockFactor);
      EXPECT_LE(static_cast<double>(port.shortestPeriod().count()), real);
      EXPECT_GT(static_cast<double>(port.shortestPeriod().count()), real * row.atLeast);
      port.release();
    }
  }
  ftdisim::DetachAll();
}

// What the adapter can refuse, each said with what to do; the kernel driver
// is given back after every operation.
TEST(FtdiLink, RefusalsSayWhatToDo) {
  struct Row {
    const char* name;
    std::vector<ChipModel> chips;
    FtdiAddress address;
    const char* says;
  };
  ChipModel busy = Chip("FT232R");
  busy.heldByOther = true;
  ChipModel denied = Chip("FT232H");
  denied.denied = true;
  const Row rows[] = {
      {"none attached", {}, {}, "no FTDI adapter is attached"},
      {"two attached", {Chip("FT232R"), Chip("FT232H")}, {}, "ftdi:A10K1234, ftdi:FT1ABCDE; name one"},
      {"held", {busy}, {}, "in use by another program"},
      {"denied", {denied}, {}, "udev rule"},
      {"no sync bit-bang", {ftdisim::Ft232bm("BM1")}, {}, "no synchronous bit-bang mode"},
      {"no such serial", {Chip("FT232R")}, {.serial = "NOPE"}, "no such adapter is attached"},
  };
  VirtualClock clock;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ftdisim::Attach(row.chips, std::vector<ftdisim::Cable>(row.chips.size(), ftdisim::Cable{.clock = &clock}));
    FtdiPort port(row.address, DefaultFtdiPins(), kBase, clock);
    try {
      port.claim();
      ADD_FAILURE() << "claimed";
    } catch (const PortError& e) {
      EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos) << e.what();
    }
    for (std::size_t i = 0; i < row.chips.size(); ++i) {
      EXPECT_FALSE(ftdisim::Observed(i).open);
      EXPECT_TRUE(ftdisim::Observed(i).driverAttached) << "the kernel driver is back";
    }
  }
  ftdisim::DetachAll();
}

TEST(FtdiLink, TheKernelDriverIsDetachedOnlyWhileTheAdapterIsOpen) {
  FtdiBench bench(Chip("FT232H"));
  EXPECT_TRUE(ftdisim::Observed(0).driverAttached);
  bench.port->claim();
  EXPECT_FALSE(ftdisim::Observed(0).driverAttached);
  EXPECT_TRUE(ftdisim::Observed(0).open);
  bench.port->release();
  EXPECT_TRUE(ftdisim::Observed(0).driverAttached);
  EXPECT_FALSE(ftdisim::Observed(0).open);
  ASSERT_TRUE(bench.run("write"));
  EXPECT_TRUE(ftdisim::Observed(0).driverAttached);
  EXPECT_FALSE(ftdisim::Observed(0).open);
}

// ftdi port names: which adapter, and the wiring.
TEST(FtdiPortName, NamesAnAdapterAndItsWiring) {
  test::CheckPortNames(
      "ftdi",
      {
          {"ftdi", "ftdi", "power:D0,reset:D1,sdata_out:D2,sclk_out:D3,sdata_in:D4,sclk_in:D5"},
          {"FTDI:A10K1234", "ftdi:A10K1234", "power:D0,reset:D1,sdata_out:D2,sclk_out:D3,sdata_in:D4,sclk_in:D5"},
          {"ftdi:0403:6014", "ftdi:0403:6014:0", "power:D0,reset:D1,sdata_out:D2,sclk_out:D3,sdata_in:D4,sclk_in:D5"},
          {"ftdi:0x0403:0x6001:2,pins=power:D7,sclk_in:D6", "ftdi:0403:6001:2",
           "power:D7,reset:D1,sdata_out:D2,sclk_out:D3,sdata_in:D4,sclk_in:D6"},
          {"ftdi,pins=reset:D0", "", "power and reset are on one pin"},
          {"ftdi:0403:zz", "", "in hexadecimal as lsusb shows them"},
          {"ftdi:0403:6001:-1", "", "INDEX counts"},
          {"ftdi:", "", "serial number"},
          {"ftdi,speed=3", "", "only pins="},
      },
      [](const PortName& name) { return PinMapText(name.pins, FtdiPinName); });
}

// The adapters attached are listed for `ports` and the I/O Port menu, and
// each keeps its own rest, none of them lpt1's.
TEST(FtdiPortName, AttachedAdaptersAreListedAndRestApart) {
  VirtualClock clock;
  ChipModel denied = Chip("FT232H");
  denied.denied = true;
  ftdisim::Attach({Chip("FT232R"), denied}, {ftdisim::Cable{.clock = &clock}, ftdisim::Cable{.clock = &clock}});
  const PortKind& kind = *ParsePortName("ftdi").kind;
  const std::vector<PortDevice> devices = kind.devices({});
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].port, "ftdi:A10K1234");
  EXPECT_TRUE(devices[0].usable);
  EXPECT_NE(devices[0].line.find("0403:6001  FT232R USB UART  usable"), std::string::npos) << devices[0].line;
  EXPECT_EQ(devices[1].port, "ftdi:0403:6014:0") << "no serial without permission to read it";
  EXPECT_FALSE(devices[1].usable);
  EXPECT_NE(devices[1].problem.find("udev rule"), std::string::npos);
  std::vector<std::string> menu;
  for (const PortChoice& c : MenuChoices(kind)) menu.push_back(c.id + " " + c.port);
  EXPECT_EQ(menu, (std::vector<std::string>{"PortFtdi ftdi", "PortFtdiA10K1234 ftdi:A10K1234",
                                            "PortFtdi0403_6014_0 ftdi:0403:6014:0"}));
  const std::pair<const char*, const char*> keys[] = {
      {"ftdi:A10K1234", "ftdi-A10K1234"},
      {"ftdi:0403:6014", "ftdi-0403-6014-0"},
      {"lpt1", "0x378"},
      {"raw:0x378", "0x378"},
      {"virtual", ""},
  };
  for (const auto& [port, key] : keys) EXPECT_EQ(RestKey(ParsePortName(port)), key) << port;
  EXPECT_EQ(RestKey(ParsePortName("ftdi")), "ftdi-only") << "two attached: 'ftdi' names none of them";
  ftdisim::Attach({Chip("FT232R")}, {ftdisim::Cable{.clock = &clock}});
  EXPECT_EQ(RestKey(ParsePortName("ftdi")), "ftdi-A10K1234") << "the only one: its own";
  ftdisim::DetachAll();
  EXPECT_TRUE(kind.devices({}).empty());
}

}  // namespace
}  // namespace zelpaq::test
