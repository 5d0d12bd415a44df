// Register access back-end of the link: the one seam between LPort and the host.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zelpaq {

// The port cannot be used: missing device, no permission, busy. The message
// names the device, the reason and, where there is one, the fix.
class PortError : public std::runtime_error {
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
};

}  // namespace zelpaq
