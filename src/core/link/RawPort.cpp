#include "link/RawPort.h"

#include <cerrno>
#include <cstring>

#include "link/Hex.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define ZELPAQ_HAVE_PORT_IO 1
#endif

namespace zelpaq {
namespace {

constexpr int kRegisters = 3;  // data, status, control

}  // namespace

std::string RawPortErrorMessage(int base, int err) {
  const std::string what = "raw port I/O at " + Hex(base);
  if (err == EPERM || err == EACCES)
    return what + " refused: it needs root (or CAP_SYS_RAWIO); run as root, or use the ppdev port instead";
  if (err == ENOSYS) return what + " is not available on this processor";
  return what + " failed: " + std::strerror(err);
}

RawPort::RawPort(int base) : base_(base) {}

RawPort::~RawPort() { release(); }

std::string RawPort::name() const { return "raw:" + Hex(base_); }

void RawPort::claim() {
  if (granted_) return;
#ifdef ZELPAQ_HAVE_PORT_IO
  if (ioperm(static_cast<unsigned long>(base_), kRegisters, 1) != 0) throw PortError(RawPortErrorMessage(base_, errno));
  granted_ = true;
#else
  throw PortError(RawPortErrorMessage(base_, ENOSYS));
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
