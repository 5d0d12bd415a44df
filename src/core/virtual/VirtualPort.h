// SPDX-License-Identifier: GPL-3.0-or-later
// PortIo for the virtual pager: holds the data and control registers and shows
// the pager's line levels in the status register.
#pragma once

#include "link/Clock.h"
#include "link/PortIo.h"
#include "virtual/VirtualPager.h"

namespace zelpaq {

class VirtualPort final : public PortIo {
 public:
  VirtualPort(VirtualPager& pager, Clock& clock, int base = 0x378);
  std::uint8_t in(int address) override;
  void out(int address, std::uint8_t value) override;
  std::string name() const override { return "virtual pager"; }

  std::uint8_t dataRegister() const { return data_; }
  std::uint8_t controlRegister() const { return control_; }

 private:
  VirtualPager& pager_;
  Clock& clock_;
  int base_;
  std::uint8_t data_ = 0xFC;     // idle, as the pager assumes before the first write
  std::uint8_t control_ = 0x1C;  // a typical power-on value, interrupt enable set
};

}  // namespace zelpaq
