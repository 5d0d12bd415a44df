// SPDX-License-Identifier: GPL-3.0-or-later
// PortIo by the processor's port instructions (ioperm/inb/outb), for hosts
// without ppdev. Only used when asked for by name: it needs root or
// CAP_SYS_RAWIO, and it bypasses the kernel's parallel-port driver.
#pragma once

#include <string>

#include "link/PortIo.h"

// Only x86 has port instructions (and <sys/io.h>); elsewhere a raw port is
// still a name, refused when an operation claims it.
#if defined(__x86_64__) || defined(__i386__)
#define ZELPAQ_HAVE_PORT_IO 1
#endif

namespace zelpaq {

#ifdef ZELPAQ_HAVE_PORT_IO
inline constexpr bool kRawPortIo = true;
#else
inline constexpr bool kRawPortIo = false;
#endif

// Why no raw port can be used on a machine without port instructions.
inline constexpr const char* kNoRawPortIo =
    "raw port I/O exists only on x86 PCs, and this machine's processor has no port instructions: use lpt1, lpt2, "
    "lpt3 or /dev/parportN (ppdev)";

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
