// SPDX-License-Identifier: GPL-3.0-or-later
// PortIo by the processor's port instructions (ioperm/inb/outb), for hosts
// without ppdev. Only used when asked for by name: it needs root or
// CAP_SYS_RAWIO, and it bypasses the kernel's parallel-port driver.
#pragma once

#include <string>

#include "link/PortIo.h"

namespace zelpaq {

// The message for a refused ioperm on the three registers at `base`.
std::string RawPortErrorMessage(int base, int err);

// Why raw port I/O at `base` is refused, or "" where a parallel port can be:
// the three standard bases 0x278, 0x378 and 0x3BC, and the range the
// machine gives add-in cards, 0x1000 and above (the three registers below
// 0x10000). Any other address belongs to something else: 0x60 the keyboard,
// 0x70 the real-time clock, 0xCF8 the PCI configuration. A negative base
// stands for one too large to hold.
std::string RawBaseProblem(int base);

class RawPort final : public PortIo {
 public:
  explicit RawPort(int base);
  ~RawPort() override;
  RawPort(const RawPort&) = delete;
  RawPort& operator=(const RawPort&) = delete;

  void claim() override;
  void release() override;
  std::uint8_t in(int address) override;
  void out(int address, std::uint8_t value) override;
  std::string name() const override;

 private:
  int base_;
  bool granted_ = false;
};

}  // namespace zelpaq
