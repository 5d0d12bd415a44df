// SPDX-License-Identifier: GPL-3.0-or-later
// An FTDI USB adapter (FT232R, FT231X and the other FT-X chips, FT232H,
// FT2232H channel A) in synchronous bit-bang mode through libftdi1: the
// cable's six signals on its data bus D0-D7, the register view of a parallel
// port above it (BitBangPort), and each byte transfer clocked out by the chip
// as one stream of samples, so the wait points are exact whatever the host
// does. Every libftdi call of the program is in FtdiPort.cpp.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/BitBangPort.h"
#include "link/Clock.h"

struct ftdi_context;

namespace zelpaq {

inline constexpr int kFtdiVendor = 0x0403;
// The product IDs the chips come with: FT232R (and the older FT232AM/BM),
// FT2232, FT4232H, FT232H, FT-X.
inline constexpr int kFtdiProducts[] = {0x6001, 0x6010, 0x6011, 0x6014, 0x6015};

// Which adapter a port name means: one serial number, or the INDEX-th of a
// VID:PID, or (neither) the only one attached.
struct FtdiAddress {
  std::string serial;
  int vid = -1;  // -1: any of the common FTDI IDs
  int pid = -1;
  int index = 0;
};

// The default wiring: D0 power, D1 reset, D2 Sdata out, D3 Sclk out, D4
// Sdata in, D5 Sclk in. On an FT232R or FT231X breakout those are TXD, RXD,
// RTS#, CTS#, DTR# and DSR#; on an FT232H ADBUS0-5; on an FT2232H channel A
// ADBUS0-5.
PinMap DefaultFtdiPins();
// "D0".."D7" (any case) -> 0..7.
std::optional<int> FtdiPinNumber(std::string_view name);
std::string FtdiPinName(int pin);

// One adapter attached to this machine, for `ports` and the I/O Port menu.
struct FtdiAdapter {
  int vid = 0;
  int pid = 0;
  int index = 0;            // among those of its VID:PID, from 0
  std::string description;  // the USB product string: "FT232R USB UART"
  std::string serial;       // empty when the chip has none
  bool usable = false;      // its strings could be read: the user may open it
  std::string problem;      // why not
  // The port name that selects it: "ftdi:SERIAL", else "ftdi:0403:6001:0".
  std::string portName() const;
};

// Every adapter with one of the common FTDI IDs. Opens no device for longer
// than it takes to read its strings.
std::vector<FtdiAdapter> ListFtdiAdapters();

// The FTDI library under the program is libftdi1, or in tests simulated
// chips (tests/ftdisim) that say so before main. A simulated chip keeps the
// link's own clock, handed to it when a port is claimed, so it may run on the
// virtual clock (--fast).
using FtdiClockUser = void (*)(Clock& clock);
void SimulateFtdiLibrary(FtdiClockUser useClock);
bool FtdiLibraryIsSimulated();

class FtdiPort final : public BitBangPort {
 public:
  FtdiPort(FtdiAddress address, PinMap pins, int base, Clock& clock);
  ~FtdiPort() override;
  FtdiPort(const FtdiPort&) = delete;
  FtdiPort& operator=(const FtdiPort&) = delete;

  // Opens the adapter (the kernel's ftdi_sio driver is detached from it until
  // release), puts it in synchronous bit-bang mode with the outputs as the
  // data register holds them, and measures its sample clock the first time.
  // Throws PortError saying what to do when it cannot.
  void claim() override;
  // Closes it, the lines left as the link left them (idle: pager off); the
  // kernel driver gets the device back.
  void release() override;
  std::uint8_t in(int address) override;
  void out(int address, std::uint8_t value) override;
  std::string name() const override;
  std::optional<TransferResult> transfer(int port, const ByteTransfer& t, const Stop* cancel) override;

  // The sample period measured on the chip, and the shortest one counted on
  // (the measured one less its margin); zero before the first claim.
  Nanos samplePeriod() const { return period_; }
  Nanos shortestPeriod() const { return shortest_; }

 protected:
  void writePins(std::uint64_t levels) override;
  std::uint64_t readPins() override;

 private:
  struct Stream;
  // The samples a transfer left in flight when it returned.
  struct Tail {
    std::size_t unread = 0;
    Nanos at{0};       // when it returned
    Nanos playout{0};  // at most how long after that its last sample was on the pins
  };
  std::size_t tailHold();
  std::optional<std::size_t> awaitAnswer(Stream& s, std::size_t first, Nanos deadline, const Stop* cancel);
  void open();
  void configure();
  void calibrate();
  [[noreturn]] void fail(const std::string& what) const;
  std::string describe() const;
  // Outside claim()/release() a single access opens the adapter for itself.
  template <typename Access>
  auto oneOff(Access access);

  FtdiAddress address_;
  Clock& clock_;
  ftdi_context* ftdi_ = nullptr;
  std::string chip_;      // "FT232R"
  int window_ = 0;        // samples in flight at most
  int rate_ = 0;          // samples per second asked of the chip
  double tolerance_ = 0;  // the chip's own clock tolerance
  Nanos frame_{0};        // how far two packets' USB trips may differ
  std::size_t lead_ = 0;  // samples in flight while waiting for the pager's answer
  Tail tail_{};
  std::uint8_t lastPins_ = 0;  // the last sample sent
  Nanos period_{0};
  Nanos shortest_{0};
  std::string opened_;  // the adapter as opened, for messages
};

}  // namespace zelpaq
