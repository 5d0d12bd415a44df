// SPDX-License-Identifier: GPL-3.0-or-later
// Six lines of a Linux GPIO chip through the kernel's GPIO character device
// (libgpiod 1.6): the cable's six signals each on a line of one chip, the
// parallel port's register view above them (BitBangPort), and every line
// change timed by the link's own clock, step by step, as on the parallel
// port. Every libgpiod call of the program is in GpioPort.cpp, so moving to
// another libgpiod is that file alone.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "link/BitBangPort.h"
#include "link/PinMap.h"

namespace zelpaq {

// One signal's line: its offset on the chip, or its name as gpioinfo shows it.
struct GpioLine {
  int offset = -1;     // -1: found by name
  std::string name{};  // when offset is -1
  std::string text() const { return offset >= 0 ? std::to_string(offset) : name; }
  bool operator==(const GpioLine&) const = default;
};

using GpioLines = std::array<GpioLine, kSignalCount>;  // by Signal

// Which chip and which of its lines. `chip` is what libgpiod's lookup takes:
// a name (gpiochip0), a path (/dev/gpiochip0), a label (pinctrl-bcm2711) or
// a number.
struct GpioAddress {
  std::string chip;
  GpioLines lines{};
};

// The Raspberry Pi header: power GPIO17, reset GPIO27, Sdata out GPIO22,
// Sclk out GPIO23, Sdata in GPIO24, Sclk in GPIO25 (header pins 11, 13, 15,
// 16, 18, 22), as offsets on the header's chip.
GpioLines DefaultGpioLines();

// "power=17,reset=27,sdata_out=22,sclk_out=23,sdata_in=24,sclk_in=25".
std::string GpioLinesText(const GpioLines& lines);

// One GPIO chip of this machine, for `ports` and the I/O Port menu.
struct GpioChipInfo {
  std::string name;     // "gpiochip0"
  std::string path;     // "/dev/gpiochip0"
  std::string label{};  // "pinctrl-bcm2711"
  int lines = 0;
  bool usable = false;    // the user may open it
  std::string problem{};  // why not
};

// The chips whose nodes (gpiochipN) are in `dev`, in the order of their
// numbers. Opens each only to read its label and size.
std::vector<GpioChipInfo> ListGpioChips(const std::filesystem::path& dev = "/dev");

class GpioPort final : public BitBangPort {
 public:
  GpioPort(GpioAddress address, int base);
  ~GpioPort() override;
  GpioPort(const GpioPort&) = delete;
  GpioPort& operator=(const GpioPort&) = delete;

  // Opens the chip and requests the six lines with the consumer name
  // "zelpaq": power and reset push-pull outputs, Sdata and Sclk out
  // open-drain outputs where the chip allows it (else push-pull, said by
  // remark()), the two inputs; the outputs start as the data register holds
  // them. Throws PortError saying what to do when it cannot.
  void claim() override;
  // Switches the pager off (power and reset to 0) and gives every line back.
  void release() override;
  std::uint8_t in(int address) override;
  void out(int address, std::uint8_t value) override;
  std::string name() const override;
  std::string remark() const override { return remark_; }

  // Whether Sdata and Sclk out are driven open-drain; meaningful once claimed.
  bool openDrain() const { return openDrain_; }

 protected:
  void writePins(std::uint64_t levels) override;
  std::uint64_t readPins() override;

 private:
  struct Held;
  [[noreturn]] void fail(const std::string& what) const;

  GpioAddress address_;
  std::unique_ptr<Held> held_;
  bool openDrain_ = true;
  std::string remark_;
};

}  // namespace zelpaq
