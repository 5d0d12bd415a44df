// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PpdevPort.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "link/Hex.h"
#include "link/LptPorts.h"

namespace zelpaq {
namespace fs = std::filesystem;

namespace {

// "parport12" -> 12, anything else -> -1.
int PortNumber(const std::string& name) {
  const std::string prefix = "parport";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  int n = 0;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

// base-addr holds the base and the extended base in decimal ("888\t1912").
int ReadBase(const fs::path& file) {
  std::ifstream in(file);
  long value = -1;
  if (!(in >> value) || value < 0 || value > 0xFFFF) return -1;
  return static_cast<int>(value);
}

std::string Describe(const ParportInfo& port) {
  std::string text = port.device;
  if (port.base >= 0) text += " at " + Hex(port.base);
  if (!port.lpt.empty()) text += " (" + port.lpt + ")";
  return text;
}

}  // namespace

std::string DeviceGroup(const fs::path& device) {
  struct stat st {};
  if (stat(device.c_str(), &st) != 0) return "";
  std::vector<char> buffer(4096);
  group entry{};
  group* found = nullptr;
  if (getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->gr_name;
  return std::to_string(st.st_gid);
}

std::vector<std::string> PortHolders(const fs::path& device, const PpdevRoots& roots) {
  std::vector<std::string> holders;
  std::error_code ec;
  // Each registered device has a folder there; "active" is a file naming the
  // one that has the port claimed at the moment.
  for (const fs::directory_entry& entry : fs::directory_iterator(roots.proc / device.filename() / "devices", ec)) {
    if (entry.is_directory(ec)) holders.push_back(entry.path().filename().string());
  }
  std::sort(holders.begin(), holders.end());
  return holders;
}

std::string HeldByMessage(const std::vector<std::string>& holders) {
  std::string names;
  std::string fixes;
  for (const std::string& name : holders) {
    names += (names.empty() ? "" : ", ") + name;
    std::string fix;
    if (name.rfind("ppdev", 0) == 0) {
      fix = "another program has the port open through ppdev: end it first";
    } else {
      const std::string what = name == "lp" ? "the printer driver lp" : "the driver " + name;
      fix = "unload " + what + " (sudo modprobe -r " + name +
            "); to keep it from loading at boot, add the line \"blacklist " + name +
            "\" to a file in /etc/modprobe.d/ and take " + name + " out of /etc/modules if it is listed there";
    }
    fixes += (fixes.empty() ? "" : "; ") + fix;
  }
  return "held by " + names + ": " + fixes;
}

std::string PpdevErrorMessage(const std::string& device, const std::string& step, int err, const std::string& group,
                              const std::vector<std::string>& holders) {
  // Another driver registered on the port keeps an exclusive claim from it.
  if ((err == ENXIO || err == EBUSY) && !holders.empty()) return device + " is " + HeldByMessage(holders);
  switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return "no such port: " + device + " does not exist (is the ppdev module loaded? try: sudo modprobe ppdev)";
    case EACCES:
    case EPERM: {
      std::string text = "permission denied on " + device;
      if (!group.empty()) {
        text += ": it belongs to group \"" + group + "\"; add your user to it (sudo usermod -aG " + group +
                " $USER) and log in again";
      }
      return text;
    }
    case EBUSY:
      return device + " is busy: another program or driver (such as lp) is using the port";
    default:
      return device + ": " + step + " failed: " + std::strerror(err);
  }
}

std::vector<ParportInfo> ListParports(const PpdevRoots& roots) {
  std::vector<std::pair<int, ParportInfo>> found;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(roots.proc, ec)) {
    const std::string name = entry.path().filename().string();
    const int number = PortNumber(name);
    if (number < 0) continue;
    ParportInfo port;
    port.device = (roots.dev / name).string();
    port.base = ReadBase(entry.path() / "base-addr");
    port.lpt = LptName(port.base);
    port.holders = PortHolders(port.device, roots);
    // What a claim would meet: the device node, then the other drivers.
    if (access(port.device.c_str(), R_OK | W_OK) != 0) {
      const int err = errno;
      port.problem = PpdevErrorMessage(port.device, "open", err, DeviceGroup(port.device));
    } else if (!port.holders.empty()) {
      port.problem = HeldByMessage(port.holders);
    } else {
      port.usable = true;
    }
    found.emplace_back(number, port);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ParportInfo> ports;
  ports.reserve(found.size());
  for (auto& [number, port] : found) ports.push_back(std::move(port));
  return ports;
}

fs::path ResolveParport(int base, const PpdevRoots& roots) {
  const std::vector<ParportInfo> ports = ListParports(roots);
  for (const ParportInfo& port : ports)
    if (port.base == base) return port.device;
  std::string text = "no such port: no parallel port at " + Hex(base);
  if (!LptName(base).empty()) text += " (" + LptName(base) + ")";
  if (ports.empty()) {
    text += "; this machine has none (" + roots.proc.string() + " lists no port)";
  } else {
    text += "; this machine has ";
    for (std::size_t i = 0; i < ports.size(); ++i) text += (i ? ", " : "") + Describe(ports[i]);
  }
  throw PortError(text);
}

PpdevPort::PpdevPort(int base, PpdevRoots roots) : base_(base), roots_(std::move(roots)) {}

PpdevPort::PpdevPort(fs::path device, int base, PpdevRoots roots)
    : base_(base), roots_(std::move(roots)), device_(std::move(device)) {}

PpdevPort::~PpdevPort() { release(); }

std::string PpdevPort::name() const {
  if (device_) return device_->string();
  const std::string lpt = LptName(base_);
  return (lpt.empty() ? "parallel port" : lpt) + " (" + Hex(base_) + ")";
}

void PpdevPort::fail(const std::string& step, int err) const {
  if (!device_) throw PortError(PpdevErrorMessage(name(), step, err, ""));
  throw PortError(
      PpdevErrorMessage(device_->string(), step, err, DeviceGroup(*device_), PortHolders(*device_, roots_)));
}

void PpdevPort::ioctlOrThrow(unsigned long request, void* arg, const char* step) {
  if (ioctl(fd_, request, arg) == 0) return;
  const int err = errno;
  close(fd_);
  fd_ = -1;
  fail(step, err);
}

// Exclusive (PPEXCL before PPCLAIM): no other driver may touch the lines
// between two of our accesses while an operation runs.
void PpdevPort::claim() {
  if (fd_ >= 0) return;
  if (!device_) device_ = ResolveParport(base_, roots_);
  fd_ = open(device_->c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) fail("open", errno);
  ioctlOrThrow(PPEXCL, nullptr, "PPEXCL");
  ioctlOrThrow(PPCLAIM, nullptr, "PPCLAIM");
}

void PpdevPort::release() {
  if (fd_ < 0) return;
  ioctl(fd_, PPRELEASE);
  close(fd_);
  fd_ = -1;
}

std::optional<PpdevRequest> PpdevRequestFor(int offset, bool write) {
  if (offset == 0) return write ? PpdevRequest{PPWDATA, "PPWDATA"} : PpdevRequest{PPRDATA, "PPRDATA"};
  if (write) return std::nullopt;
  if (offset == 1) return PpdevRequest{PPRSTATUS, "PPRSTATUS"};  // raw: bits 4 and 5 are the lines
  if (offset == 2) return PpdevRequest{PPRCONTROL, "PPRCONTROL"};
  return std::nullopt;
}

// Outside an operation (the idle state on port selection) a single access
// claims the port just for itself.
void PpdevPort::access(int address, bool write, unsigned char& value) {
  const std::optional<PpdevRequest> request = PpdevRequestFor(address - base_, write);
  if (!request) return;
  const bool oneOff = fd_ < 0;
  if (oneOff) claim();
  ioctlOrThrow(request->request, &value, request->name);
  if (oneOff) release();
}

std::uint8_t PpdevPort::in(int address) {
  unsigned char value = 0xFF;
  access(address, false, value);
  return value;
}

void PpdevPort::out(int address, std::uint8_t value) {
  unsigned char data = value;
  access(address, true, data);
}

}  // namespace zelpaq
