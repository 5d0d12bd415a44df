// SPDX-License-Identifier: GPL-3.0-or-later
// Register access back-end of the link: the one seam between LPort and the host.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "link/ByteTransfer.h"
#include "link/Clock.h"
#include "link/Stop.h"

namespace zelpaq {

// The port cannot be used: missing device, no permission, busy. The message
// names the device, the reason and, where there is one, the fix.
class PortError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What stands behind the port failed in the middle of an operation (a virtual
// pager whose memory file cannot be saved): the operation fails at the step
// it was in, as with a pager that stopped there, and keeps the message.
class DeviceFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Byte access to a parallel port's registers by I/O address: data at base,
// status at base + 1, control at base + 2.
class PortIo {
 public:
  virtual ~PortIo() = default;
  // Takes the port for one operation; throws PortError when it cannot.
  virtual void claim() {}
  // Gives the port back after the operation has left it idle.
  virtual void release() {}
  virtual std::uint8_t in(int address) = 0;
  virtual void out(int address, std::uint8_t value) = 0;
  // Human-readable name: "/dev/parport0", "virtual pager", ...
  virtual std::string name() const = 0;
  // The data bits moved from now until the mark is lifted are a secret (the
  // programming password): a back-end that records the lines must not keep
  // them. The port itself works on as ever.
  virtual void markSecret(bool secret) { (void)secret; }
  // What the user should know of how the port drives the cable, once it has
  // been claimed; "" when nothing (a GPIO chip that would not drive its
  // outputs open-drain says so here).
  virtual std::string remark() const { return ""; }
  // A whole byte transfer as one timed sequence, for a back-end that paces
  // its lines itself; `base` is the data register's address. None where the
  // back-end cannot: LPort then runs the steps one by one on its clock. A
  // stop now through `stop` ends it at once with the result -1.
  virtual std::optional<TransferResult> transfer(int base, const ByteTransfer& t, const Stop* stop) {
    (void)base;
    (void)t;
    (void)stop;
    return std::nullopt;
  }
};

// Marks the data bits moved while it lives as secret (PortIo::markSecret).
class SecretOnWire {
 public:
  explicit SecretOnWire(PortIo& io) : io_(io) { io_.markSecret(true); }
  ~SecretOnWire() { io_.markSecret(false); }
  SecretOnWire(const SecretOnWire&) = delete;
  SecretOnWire& operator=(const SecretOnWire&) = delete;

 private:
  PortIo& io_;
};

}  // namespace zelpaq
