// A complete link to a pager, built from a port name as the user gives it
// (--port in both programs, the I/O Port menu in the window):
//   lpt1 | lpt2 | lpt3        0x378 / 0x278 / 0x3BC through ppdev
//   /dev/parportN             that ppdev device
//   raw:0xNNN                 raw port I/O at that base (root only)
//   virtual[:OPTIONS]         the virtual pager (options: see VirtualOptions.h)
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "link/Clock.h"
#include "link/LPort.h"
#include "link/PortIo.h"
#include "link/Tone.h"

namespace zelpaq {

class VirtualPager;

// A port name or option that cannot be understood.
class PortNameError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct LinkOptions {
  std::string port = "lpt1";
  bool fast = false;          // virtual pager on the virtual clock; refused with a real port
  std::string tracePath;      // record the lines to this VCD file when not empty
  bool sound = true;          // false: silent beeps (tests)
};

class Link {
 public:
  virtual ~Link() = default;
  virtual LPort& lport() = 0;
  virtual int base() const = 0;              // PortBase to pass to the operations
  virtual bool isVirtual() const = 0;
  virtual VirtualPager* virtualPager() = 0;  // nullptr for real ports
  virtual CancelToken& cancel() = 0;
  virtual std::string description() const = 0;
  // Why the line trace could not be written, once that happened; else "".
  virtual std::string traceError() const { return ""; }
};

// Parses the name and builds the link; the device itself is opened when an
// operation claims the port, so a missing port fails the operation at once
// with PortError. Throws PortNameError for a name or option it cannot parse,
// and TraceFileError (link/TracingPort.h) when the trace file cannot be created.
std::unique_ptr<Link> OpenLink(const LinkOptions& options);

}  // namespace zelpaq
