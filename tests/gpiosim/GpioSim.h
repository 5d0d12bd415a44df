// SPDX-License-Identifier: GPL-3.0-or-later
// Simulated GPIO chips behind libgpiod 1.6's C API, for tests: the part of
// the API the GPIO back-end calls, built against the real /usr/include/gpiod.h
// and linked in place of the library. Each chip models its lines (names,
// holders, direction, level, whether it takes open-drain), the kernel's
// rules for requesting them (a line has one holder; a handle's values are set
// together), and the time each call takes on the link's clock; the lines of a
// cable are wired to a strict virtual pager, as the header wires a real one.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "link/Clock.h"
#include "link/PinMap.h"
#include "virtual/VirtualPager.h"

namespace zelpaq::gpiosim {

struct ChipModel {
  std::string name = "gpiochip0";
  std::string label;
  std::string path{};  // "": /dev/NAME
  unsigned lines = 0;
  std::vector<std::string> lineNames{};      // by offset; lines past its end have none
  std::map<unsigned, std::string> heldBy{};  // lines a driver or another program holds, and its consumer name
  bool openDrain = true;                     // takes open-drain output requests
  bool denied = false;                       // the user may not open it
};

// A Raspberry Pi 4's header chip: gpiochip0, "pinctrl-bcm2711", 58 lines
// named GPIO0 to GPIO57.
ChipModel RaspberryPi4();
// A small expander with unnamed lines and no open-drain outputs.
ChipModel Expander(std::string name, unsigned lines);

// The cable on a chip: the pager on it, the clock both run on, and the line
// of each signal (by Signal).
struct Cable {
  VirtualPager* pager = nullptr;  // none: nothing on the cable
  Clock* clock = nullptr;
  std::array<unsigned, kSignalCount> lines{17, 27, 22, 23, 24, 25};
  // Sees each change of the lines the PC drives, as the data register they
  // make, at the time it reached the lines.
  std::function<void(Nanos at, std::uint8_t dataRegister)> tap{};
};

// One line as a test sees it.
struct LineState {
  bool requested = false;  // by the program, through an open handle
  bool used = false;       // by anyone
  std::string consumer;
  bool output = false;
  bool openDrain = false;
  int value = 0;  // an output's level; kept when it is released
};

struct Seen {
  int opens = 0;  // handles opened
  int open = 0;   // handles still open
  int requests = 0;
  int openDrainRefused = 0;
  int valueCalls = 0;  // gets and sets of values
};

// Each get or set of values, and each request, takes this long on the
// cable's clock; the lines change half-way through.
inline constexpr Nanos kCallTime = std::chrono::microseconds(4);

// The machine's chips, in order; replaces any before (handles still open on
// those fail from then on, and close as usual).
void Attach(std::vector<ChipModel> chips, std::vector<Cable> cables = {});
void DetachAll();
const Seen& Observed(std::size_t chip);
LineState Line(std::size_t chip, unsigned offset);

}  // namespace zelpaq::gpiosim
