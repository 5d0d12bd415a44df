// SPDX-License-Identifier: GPL-3.0-or-later
// The cable's six signals on an adapter's pins: the pin map read from text,
// and the register view over pins that LPort and the wire checks see.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "link/BitBangPort.h"
#include "link/ByteTransfer.h"
#include "link/Lines.h"
#include "link/PinMap.h"

namespace zelpaq {
namespace {

std::optional<int> DPin(std::string_view name) {
  if (name.size() == 2 && (name[0] == 'D' || name[0] == 'd') && name[1] >= '0' && name[1] <= '7') return name[1] - '0';
  return std::nullopt;
}

const PinMap kDefault{{0, 1, 2, 3, 4, 5}};

TEST(PinMapText, OverridesOnlyTheSignalsNamed) {
  PinMap map = kDefault;
  ParsePinMap("power:D7,SCLK_IN:d6", DPin, map);
  EXPECT_EQ(PinMapText(map, [](int p) { return "D" + std::to_string(p); }),
            "power:D7,reset:D1,sdata_out:D2,sclk_out:D3,sdata_in:D4,sclk_in:D6");
}

TEST(PinMapText, RefusesWhatCannotBeWired) {
  const std::map<std::string, std::string> cases = {
      {"power", "not SIGNAL:PIN"},
      {"clock:D3", "no signal 'clock'"},
      {"power:D9", "no pin 'D9'"},
      {"power:D6,power:D7", "power is given twice"},
      {"power:D1", "power and reset are on one pin"},
  };
  for (const auto& [text, reason] : cases) {
    PinMap map = kDefault;
    try {
      ParsePinMap(text, DPin, map);
      ADD_FAILURE() << text << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << text << ": " << e.what();
    }
  }
}

// A pin bank that remembers what was put on it and lets the test set inputs.
class FakePins final : public BitBangPort {
 public:
  using BitBangPort::BitBangPort;
  std::string name() const override { return "fake pins"; }
  std::uint64_t written = 0;
  std::uint64_t inputs = 0;

 protected:
  void writePins(std::uint64_t levels) override { written = levels; }
  std::uint64_t readPins() override { return inputs | written; }
};

TEST(BitBangPort, ShowsTheRegistersOfAParallelPort) {
  PinMap wiring{{7, 6, 5, 4, 1, 0}};  // every signal away from its register bit
  FakePins port(0x378, wiring);
  struct Case {
    std::uint8_t data;
    std::uint64_t pins;
  };
  // Power (bit 0) on pin 7, reset (bit 1) on pin 6, Sdata out (bit 4) on
  // pin 5, Sclk out (bit 5) on pin 4; the fixed bits 2, 3, 6, 7 reach no pin.
  for (const Case& c : {Case{0xFC, 0x30}, Case{0xDD, 0xA0}, Case{0xDF, 0xE0}, Case{0xFD, 0xB0}, Case{0xCC, 0x00}}) {
    port.out(0x378, c.data);
    EXPECT_EQ(port.written, c.pins) << std::hex << int{c.data};
    EXPECT_EQ(port.in(0x378), c.data) << "a read returns the value last written";
  }
  port.out(0x378, 0xCC);
  for (std::uint64_t in : {0x0, 0x1, 0x2, 0x3}) {
    port.inputs = in;  // Sdata in on pin 1, Sclk in on pin 0
    const std::uint8_t status = port.in(0x379);
    EXPECT_EQ((status & lines::kSdata) != 0, (in & 2) != 0);
    EXPECT_EQ((status & lines::kSclk) != 0, (in & 1) != 0);
    EXPECT_EQ(status & ~(lines::kSdata | lines::kSclk), BitBangPort::kStatusRest);
  }
  EXPECT_EQ(wiring.OutputPins(), 0xF0u);
}

// The step lists hold the byte's shape: 8 rising edges each after a wait
// point, and for a send the bits on Sdata MSB first.
TEST(ByteTransferSteps, HoldTheBitsAndWaitPointsOfTheByte) {
  for (int k : {1, 2, 3}) {
    const ByteTransfer send = SendTransfer(0x5A, 4000, 1, k);
    const ByteTransfer receive = ReceiveTransfer(4000, 1, k);
    EXPECT_EQ(send.phase, k * UnitsToNanos(1));
    int waits = 0;
    std::string bits;
    bool sclkLow = false;
    for (const TransferStep& s : send.steps) {
      waits += s.kind == TransferStep::Kind::Wait;
      if (s.kind == TransferStep::Kind::And && s.mask == (0xFF & ~lines::kSclk)) sclkLow = true;
      if (sclkLow && s.kind != TransferStep::Kind::Wait &&
          (s.mask == lines::kSdata || s.mask == (0xFF & ~lines::kSdata))) {
        bits += s.mask == lines::kSdata ? '1' : '0';
        sclkLow = false;
      }
    }
    EXPECT_EQ(waits, 17) << "eight bits of two wait points and the closing one";
    EXPECT_EQ(bits, "01011010");
    int samples = 0;
    waits = 0;
    for (const TransferStep& s : receive.steps) {
      samples += s.kind == TransferStep::Kind::SampleSdata;
      waits += s.kind == TransferStep::Kind::Wait;
    }
    EXPECT_EQ(samples, 8);
    EXPECT_EQ(waits, 17);
  }
}

}  // namespace
}  // namespace zelpaq
