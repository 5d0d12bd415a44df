// SPDX-License-Identifier: GPL-3.0-or-later
// A complete link to a pager, put together from a port name as the user gives
// it (--port in both programs, the I/O Port menu in the window): the clock,
// the port's back-end (assembly/PortKinds.h lists the kinds), an optional line
// trace, the tone and the LPort on top.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "assembly/PortName.h"
#include "link/Clock.h"
#include "link/LPort.h"
#include "link/Stop.h"

namespace zelpaq {

class VirtualPager;

struct LinkOptions {
  std::string port = "lpt1";
  bool fast = false;      // virtual pager on the virtual clock; refused with a real port
  std::string tracePath;  // record the lines to this VCD file when not empty
  bool sound = true;      // false: silent beeps (tests)
  // The stop the link's waits and delays give way to; the link's own when
  // null. Not owned: it outlives the link.
  Stop* stop = nullptr;
};

class Link {
 public:
  virtual ~Link() = default;
  virtual LPort& lport() = 0;
  virtual int base() const = 0;  // PortBase to pass to the operations
  virtual bool isVirtual() const = 0;
  virtual VirtualPager* virtualPager() = 0;  // nullptr for real ports
  // The stop the link gives way to (LinkOptions::stop or its own).
  virtual Stop& stop() = 0;
  virtual std::string description() const = 0;
  // Why the line trace could not be written, once that happened.
  virtual std::optional<std::string> traceError() const { return std::nullopt; }
};

// Checks the options as OpenLink takes them, without opening or creating
// anything: throws PortNameError for a name or option it cannot use, and for
// --fast with a real port. Returns the name read.
PortName CheckLinkOptions(const LinkOptions& options);

// Checks the options and builds the link; the device itself is opened when an
// operation claims the port, so a missing port fails the operation at once
// with PortError. Throws PortNameError as CheckLinkOptions does,
// TraceFileError (link/TracingPort.h) when the trace file cannot be created,
// and ImageFileError (image/ImageFile.h) for a virtual pager's memory file
// that cannot be used.
std::unique_ptr<Link> OpenLink(const LinkOptions& options);

}  // namespace zelpaq
