// SPDX-License-Identifier: GPL-3.0-or-later
// PortIo over the kernel's user-level parallel-port driver (ppdev,
// /dev/parportN). Needs no root: membership of the device's group (usually
// "lp") is enough.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "link/PortIo.h"

namespace zelpaq {

// Where the kernel publishes the ports and their device nodes; tests point
// these at a temporary tree.
struct PpdevRoots {
  std::filesystem::path proc = "/proc/sys/dev/parport";
  std::filesystem::path dev = "/dev";
};

// One parallel port of this machine, for the `ports` listing.
struct ParportInfo {
  std::string device;   // "/dev/parport0"
  int base = -1;        // I/O base address; -1 when the kernel does not say
  std::string lpt;      // "lpt1".."lpt3" when the base is one of theirs, else ""
  bool usable = false;  // the program could claim it: the user may open the device and no other driver holds it
  std::string problem;  // why not, when !usable
  std::vector<std::string> holders;  // other devices the kernel registered on the port (PortHolders)
};

std::vector<ParportInfo> ListParports(const PpdevRoots& roots = {});

// The /dev/parportN whose base address is `base`. Throws PortError naming
// the ports that do exist when none matches.
std::filesystem::path ResolveParport(int base, const PpdevRoots& roots = {});

// The group that owns a device node, by name where it has one.
std::string DeviceGroup(const std::filesystem::path& device);

// The devices the kernel has registered on a port, by name ("lp", "ppdev0"),
// as its folder in /proc (`roots.proc`/parportN/devices/) lists them; empty
// when none is or the folder cannot be read. While one is registered the port
// cannot be claimed exclusively: PPCLAIM fails with ENXIO.
std::vector<std::string> PortHolders(const std::filesystem::path& device, const PpdevRoots& roots = {});

// What holds the port and how to free it: "held by lp (the printer driver):
// unload it ...".
std::string HeldByMessage(const std::vector<std::string>& holders);

// The message for a failed `step` (open, PPEXCL, PPCLAIM, ...) on `device`:
// names the device, the reason and the fix. `holders` (PortHolders) turn an
// ENXIO or EBUSY into the driver that holds the port.
std::string PpdevErrorMessage(const std::string& device, const std::string& step, int err, const std::string& group,
                              const std::vector<std::string>& holders = {});

// The ppdev request for reading or writing the register at `offset` from the
// base (0 data, 1 status, 2 control); none when the access does nothing. The
// status register cannot be written, and the control register is written by
// the kernel alone: its interrupt enable belongs to the kernel's driver, so
// PortIdle's step on it is the kernel's here.
struct PpdevRequest {
  unsigned long request;
  const char* name;  // for messages: "PPWDATA"
};
std::optional<PpdevRequest> PpdevRequestFor(int offset, bool write);

class PpdevPort final : public PortIo {
 public:
  // The port at this base address; it is looked up when claimed.
  explicit PpdevPort(int base, PpdevRoots roots = {});
  // A device named directly; `base` is the address the link will use.
  PpdevPort(std::filesystem::path device, int base, PpdevRoots roots = {});
  ~PpdevPort() override;
  PpdevPort(const PpdevPort&) = delete;
  PpdevPort& operator=(const PpdevPort&) = delete;

  void claim() override;
  void release() override;
  // Outside claim()/release() each access claims the port for itself and
  // throws PortError as claim() does.
  std::uint8_t in(int address) override;
  void out(int address, std::uint8_t value) override;
  std::string name() const override;

  int base() const { return base_; }

 private:
  [[noreturn]] void fail(const std::string& step, int err) const;
  void access(int address, bool write, unsigned char& value);
  void ioctlOrThrow(unsigned long request, void* arg, const char* step);

  int base_;
  PpdevRoots roots_;
  std::optional<std::filesystem::path> device_;
  int fd_ = -1;
};

}  // namespace zelpaq
