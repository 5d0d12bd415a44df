// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/RawPort.h"

#include <cerrno>
#include <cstring>

#include "link/Hex.h"

#ifdef ZELPAQ_HAVE_PORT_IO
#include <sys/io.h>
#endif

namespace zelpaq {
namespace {

constexpr int kRegisters = 3;  // data, status, control
constexpr int kCardRange = 0x1000;
constexpr int kLastBase = 0x10000 - kRegisters;

}  // namespace

std::string RawBaseProblem(int base) {
  if (base == 0x278 || base == 0x378 || base == 0x3BC) return "";
  if (base >= kCardRange && base <= kLastBase) return "";
  const std::string at = base < 0 ? "that address" : Hex(base);  // < 0: beyond the I/O space
  return "no parallel port can be at " + at +
         ": raw port I/O is allowed only at 0x278, 0x378, 0x3BC, or from 0x1000 to 0xFFFD where add-in "
         "cards are placed (see `zelpaq-cli ports` or /proc/ioports for this machine's ports)";
}

std::string RawPortErrorMessage(int base, int err) {
  const std::string what = "raw port I/O at " + Hex(base);
  if (err == EPERM || err == EACCES)
    return what + " refused: it needs root (or CAP_SYS_RAWIO); run as root, or use the ppdev port instead";
  if (err == ENOSYS) return what + " is not possible: this kernel does not allow raw port I/O (use the ppdev port)";
  return what + " failed: " + std::strerror(err);
}

RawPort::RawPort(int base) : base_(base) {}

RawPort::~RawPort() { release(); }

std::string RawPort::name() const { return "raw:" + Hex(base_); }

void RawPort::claim() {
  if (granted_) return;
  // Checked here too, so that no way of building the port reaches another device.
  if (const std::string problem = RawBaseProblem(base_); !problem.empty())
    throw PortError("raw:" + Hex(base_) + ": " + problem);
#ifdef ZELPAQ_HAVE_PORT_IO
  if (ioperm(static_cast<unsigned long>(base_), kRegisters, 1) != 0) throw PortError(RawPortErrorMessage(base_, errno));
  granted_ = true;
#else
  throw PortError("raw:" + Hex(base_) + ": " + kNoRawPortIo);
#endif
}

void RawPort::release() {
  if (!granted_) return;
#ifdef ZELPAQ_HAVE_PORT_IO
  ioperm(static_cast<unsigned long>(base_), kRegisters, 0);
#endif
  granted_ = false;
}

// Without a claim the instruction would fault; the permission is taken on
// first use and kept until release.
std::uint8_t RawPort::in(int address) {
  claim();
#ifdef ZELPAQ_HAVE_PORT_IO
  return inb(static_cast<unsigned short>(address));
#else
  (void)address;
  return 0xFF;
#endif
}

void RawPort::out(int address, std::uint8_t value) {
  claim();
#ifdef ZELPAQ_HAVE_PORT_IO
  outb(value, static_cast<unsigned short>(address));
#else
  (void)address;
  (void)value;
#endif
}

}  // namespace zelpaq
