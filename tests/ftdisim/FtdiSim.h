// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated FTDI chip behind libftdi1's C API, for tests and benches: the
// part of the API the FTDI back-end calls, built against the real
// /usr/include/libftdi1/ftdi.h and linked in place of the library, so no test
// reaches libusb. Each chip models its pin directions and output latch, the
// synchronous bit-bang sample stream at its real sample rate (the rate set,
// times its clock factor), its two FIFOs, the latency timer's packets and the
// USB round trip on the link's clock; its pins are wired to a strict virtual
// pager through a pin map, as the cable wires a real one.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/Clock.h"
#include "link/PinMap.h"
#include "virtual/VirtualPager.h"

namespace zelpaq::ftdisim {

struct ChipModel {
  int type = 0;  // libftdi's enum ftdi_chip_type
  int vid = 0x0403;
  int pid = 0x6001;
  std::string description;
  std::string serial;
  Nanos roundTrip{std::chrono::milliseconds(1)};  // 1 ms full speed, 125 us high speed
  double clockFactor = 1.0;                       // real sample rate over the rate set
  int toChip = 256;                               // FIFO from the host, bytes
  int fromChip = 128;                             // FIFO to the host
  int packet = 64;                                // USB packet, 2 bytes of it status
  bool heldByOther = false;                       // another program has it claimed
  bool denied = false;                            // the user may not open it
};

// FT232R: full speed, FIFOs 256/128, and the bit-bang clock erratum: its
// samples come 25% faster than the rate set, so a back-end that counted on
// the nominal period would make every phase a fifth short.
ChipModel Ft232r(std::string serial);
ChipModel Ft231x(std::string serial);
// FT232H: high speed, FIFOs 1 KiB, a crystal clock.
ChipModel Ft232h(std::string serial);
ChipModel Ft2232h(std::string serial);
// FT232BM: no synchronous bit-bang.
ChipModel Ft232bm(std::string serial);

// The cable: the pager on it, the clock both run on, and the wiring.
struct Cable {
  VirtualPager* pager = nullptr;  // none: nothing on the cable
  Clock* clock = nullptr;         // none: the clock of the link that claims the chip
  PinMap pins{{0, 1, 2, 3, 4, 5}};
  // Sees each change of the lines the PC drives, as the data register the
  // pins make, at the time the chip put it out.
  std::function<void(Nanos at, std::uint8_t dataRegister)> tap{};
  // Sees every sample the chip takes: the two link lines as the status
  // register shows them (bits 4 and 5), at the sample's time.
  std::function<void(Nanos at, std::uint8_t lines)> look{};
};

// What a test can see of a chip.
struct Seen {
  int opens = 0;
  bool open = false;
  bool driverAttached = true;  // the kernel's ftdi_sio
  int bitmode = 0;
  int direction = 0;
  int rate = 0;  // as ftdi_set_baudrate was given it
  int latencyMs = 16;
  int maxInFlight = 0;  // most samples ever written and not yet read back
  std::uint64_t samples = 0;
};

// The machine's adapters, in the order they are found; replaces any before.
void Attach(std::vector<ChipModel> chips, std::vector<Cable> cables);
void DetachAll();
const Seen& Observed(std::size_t chip);

}  // namespace zelpaq::ftdisim
