// SPDX-License-Identifier: GPL-3.0-or-later
#include "assembly/PortKinds.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "assembly/GpioKind.h"
#include "image/NoCase.h"
#include "image/ImageFile.h"
#include "link/Hex.h"
#include "link/FtdiPort.h"
#include "link/LptPorts.h"
#include "link/PinMap.h"
#include "link/PpdevPort.h"
#include "link/RawPort.h"
#include "virtual/MemoryFile.h"
#include "virtual/VirtualPort.h"

namespace zelpaq {

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Join({"a", "b", "c"}, ", ", " or ") is "a, b or c".
std::string Join(const std::vector<std::string>& items, std::string_view separator, std::string_view last) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? last : separator;
    text += items[i];
  }
  return text;
}

// lpt1 | lpt2 | lpt3: the standard bases, found through ppdev.

bool ParseLpt(std::string_view text, PortName& name) {
  for (const LptPort& lpt : kLptPorts) {
    if (!EqualsNoCase(text, lpt.name)) continue;
    name.base = lpt.base;
    return true;
  }
  return false;
}

BackEnd BuildLpt(const PortName& name, Clock&) {
  return {.device = std::make_unique<PpdevPort>(name.base),
          .description = LptName(name.base) + " (" + Hex(name.base) + ", ppdev)"};
}

// The machine's port at `base` or named `device`, when it has one.
std::optional<ParportInfo> FindParport(const PpdevRoots& roots, int base, const std::string& device) {
  for (const ParportInfo& port : ListParports(roots)) {
    if (device.empty() ? port.base == base : port.device == device) return port;
  }
  return std::nullopt;
}

constexpr const char* kNotHere = "no such port on this machine";

std::string WhereLpt(const PortName& name, const DeviceLookup& lookup) {
  const auto port = FindParport(lookup.ppdev, name.base, "");
  return Upper(LptName(name.base)) + " (" + Hex(name.base) + "): " + (port ? port->device : kNotHere);
}

// The rest is kept per base address, so that lpt1, raw:0x378 and the
// /dev/parportN the kernel lists at 0x378 share one.
std::string RestByBase(const PortName& name, const DeviceLookup&) { return Hex(name.base); }

PortKind LptKind() {
  PortKind kind{.id = "lpt", .parse = ParseLpt, .build = BuildLpt, .where = WhereLpt, .restKey = RestByBase};
  std::vector<std::string> names;
  std::vector<std::string> bases;
  for (const LptPort& lpt : kLptPorts) {
    names.emplace_back(lpt.name);
    bases.push_back(Hex(lpt.base));
    const std::string digits = Hex(lpt.base).substr(2);
    kind.choices.push_back({.port = std::string(lpt.name),
                            .id = "Port" + Upper(lpt.name),
                            .caption = Upper(lpt.name) + "(" + digits + "h)",
                            .hint = "Set Print Port To " + digits + "H"});
  }
  kind.pattern = Join(names, ", ", ", ");
  kind.description = "ppdev at " + Join(bases, "/", "/");
  return kind;
}

// /dev/parportN: that ppdev device.

bool ParseParport(std::string_view text, PortName& name) {
  constexpr std::string_view kPrefix = "/dev/parport";
  if (!text.starts_with(kPrefix) || text.size() == kPrefix.size()) return false;
  name.device = std::string(text);
  return true;
}

BackEnd BuildParport(const PortName& name, Clock&) {
  return {.device = std::make_unique<PpdevPort>(name.device, name.base), .description = name.device};
}

// Every ppdev port of the machine, the standard ones included: an item names
// its device, which the LPT items do not.
std::vector<PortChoice> MachineParports(const DeviceLookup& lookup) {
  std::vector<PortChoice> choices;
  for (const ParportInfo& port : ListParports(lookup.ppdev)) {
    const std::string file = std::filesystem::path(port.device).filename().string();
    const std::string base = port.base >= 0 ? " (" + Hex(port.base).substr(2) + "h)" : "";
    choices.push_back({.port = port.device,
                       .id = "Port" + Upper(file.substr(0, 1)) + file.substr(1),
                       .caption = port.device + base,
                       .hint = "Set Print Port To " + port.device});
  }
  return choices;
}

std::string WhereParport(const PortName& name, const DeviceLookup& lookup) {
  const auto port = FindParport(lookup.ppdev, 0, name.device);
  if (!port) return name.device + ": " + kNotHere;
  return port->device + (port->base >= 0 ? " (" + Hex(port->base) + ")" : "");
}

std::string RestByParport(const PortName& name, const DeviceLookup& lookup) {
  if (const auto port = FindParport(lookup.ppdev, 0, name.device); port && port->base >= 0) return Hex(port->base);
  return std::filesystem::path(name.device).filename().string();
}

std::vector<PortDevice> ParportDevices(const DeviceLookup& lookup) {
  std::vector<PortDevice> devices;
  for (const ParportInfo& p : ListParports(lookup.ppdev)) {
    char line[160];
    const std::string base = p.base >= 0 ? Hex(p.base) : "?";
    // A port another driver holds says so first ("held by lp: ...").
    const char* state = p.usable ? "usable" : p.holders.empty() ? "not usable: " : "";
    std::snprintf(line, sizeof line, "%-14s base %-6s %-5s %s", p.device.c_str(), base.c_str(),
                  p.lpt.empty() ? "-" : p.lpt.c_str(), state);
    PortDevice device{
        .port = p.device, .line = line + (p.usable ? "" : p.problem), .usable = p.usable, .problem = p.problem};
    device.facts = {{"device", p.device},
                    {"base", p.base >= 0 ? PortDevice::Value(long{p.base}) : PortDevice::Value()},
                    {"lpt", p.lpt.empty() ? PortDevice::Value() : PortDevice::Value(p.lpt)},
                    {"holders", p.holders}};
    devices.push_back(std::move(device));
  }
  return devices;
}

// raw:0xNNN: the processor's port instructions at that base.

bool ParseRaw(std::string_view text, PortName& name) {
  if (!StartsWithNoCase(text, "raw:")) return false;
  const std::string port = "port '" + std::string(text) + "': ";
  std::string_view digits = text.substr(4);
  // Numbers are decimal unless written with 0x: a bare 378 is no base.
  if (digits.size() < 2 || digits[0] != '0' || (digits[1] != 'x' && digits[1] != 'X')) {
    throw PortNameError(port + "write the base in hexadecimal with 0x, e.g. raw:0x378");
  }
  digits.remove_prefix(2);
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.empty() || end != digits.data() + digits.size() ||
      (ec != std::errc{} && ec != std::errc::result_out_of_range)) {
    throw PortNameError(port + "raw: needs a hexadecimal base address, e.g. raw:0x378");
  }
  // A well-written base outside the I/O space is refused for where it is.
  const int base = ec == std::errc{} && value <= 0x7FFFFFFF ? static_cast<int>(value) : -1;
  if (const std::string problem = RawBaseProblem(base); !problem.empty()) throw PortNameError(port + problem);
  name.base = base;
  return true;
}

BackEnd BuildRaw(const PortName& name, Clock&) {
  return {.device = std::make_unique<RawPort>(name.base), .description = "raw port I/O at " + Hex(name.base)};
}

std::string WhereRaw(const PortName& name, const DeviceLookup&) {
  return "raw port I/O at " + Hex(name.base) + (kRawPortIo ? "" : std::string(": not on this machine (x86 PCs only)"));
}

// A machine without port instructions has no raw port to list, and `ports`
// says why.
std::vector<PortDevice> NoRawPorts(const DeviceLookup&) { return {}; }

// virtual[:OPTIONS]: the virtual pager behind a virtual port.

bool ParseVirtual(std::string_view text, PortName& name) {
  constexpr std::string_view kName = "virtual";
  if (!EqualsNoCase(text, kName) && !StartsWithNoCase(text, "virtual:")) return false;
  try {
    name.virtualOptions =
        ParseVirtualOptions(text.size() == kName.size() ? std::string_view{} : text.substr(kName.size() + 1));
  } catch (const std::invalid_argument& e) {
    throw PortNameError(e.what());
  }
  return true;
}

BackEnd BuildVirtual(const PortName& name, Clock& clock) {
  const VirtualOptions& v = name.virtualOptions;
  BackEnd built;
  PagerImage memory = FreshPagerMemory(v.layout);
  if (!v.memoryPath.empty()) {
    // Held while the link lives: one pager, one program. Written back as
    // the pager stores.
    PagerMemoryFile file = OpenPagerMemory(v.memoryPath, memory);
    memory = file.memory;
    built.memoryLock = std::move(file.lock);
  }
  built.protocol = std::make_unique<ProgrammingProtocol>(memory, v.protocol);
  if (!v.memoryPath.empty()) {
    // A memory that cannot be saved is a store the pager failed: the
    // operation fails there, saying why, and the memory keeps what it held.
    built.protocol->onStore([path = v.memoryPath](const PagerImage& m) {
      try {
        SaveImageFile(path, m);
      } catch (const ImageFileError& e) {
        throw DeviceFault("the virtual pager cannot save its memory file " + e.path() + ": " + e.reason());
      }
    });
  }
  built.pager = std::make_unique<VirtualPager>(*built.protocol, WireTiming{.strict = v.strict}, v.wire);
  built.device = std::make_unique<VirtualPort>(*built.pager, clock, name.base);
  built.description = std::string("virtual pager (") + (v.layout == Layout::Legacy ? "legacy" : "current") + " layout" +
                      (v.wire.absent ? ", absent" : "") + (v.strict ? "" : ", lenient timing") + ")";
  return built;
}

std::string WhereVirtual(const PortName&, const DeviceLookup&) { return "the virtual pager, no hardware"; }

// ftdi[:SERIAL | :VID:PID[:INDEX]][,pins=SIGNAL:PIN,...]: an FTDI USB adapter.

std::optional<int> HexId(std::string_view text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || text.size() > 4 || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string FtdiText(const FtdiAddress& a) {
  if (a.vid >= 0) {
    char text[32];
    std::snprintf(text, sizeof text, "ftdi:%04x:%04x:%d", static_cast<unsigned>(a.vid), static_cast<unsigned>(a.pid),
                  a.index);
    return text;
  }
  return a.serial.empty() ? "ftdi" : "ftdi:" + a.serial;
}

bool ParseFtdi(std::string_view text, PortName& name) {
  if (!EqualsNoCase(text.substr(0, 4), "ftdi") || (text.size() > 4 && text[4] != ':' && text[4] != ',')) return false;
  const std::string port = "port '" + std::string(text) + "': ";
  const std::size_t comma = text.find(',');
  std::string_view head = text.substr(0, comma);
  name.pins = DefaultFtdiPins();
  if (comma != std::string_view::npos) {
    const std::string_view rest = text.substr(comma + 1);
    if (!StartsWithNoCase(rest, "pins="))
      throw PortNameError(port + "after the adapter only pins=SIGNAL:PIN,... may follow");
    try {
      ParsePinMap(rest.substr(5), FtdiPinNumber, name.pins);
    } catch (const std::invalid_argument& e) {
      throw PortNameError(port + e.what());
    }
  }
  FtdiAddress address;
  if (head.size() > 4) {
    head.remove_prefix(5);
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
      const std::size_t colon = head.find(':', at);
      fields.push_back(head.substr(at, colon == std::string_view::npos ? std::string_view::npos : colon - at));
      if (colon == std::string_view::npos) break;
      at = colon + 1;
    }
    if (fields.size() == 1) {
      if (fields[0].empty()) throw PortNameError(port + "give the adapter's serial number after ftdi:, or none");
      address.serial = std::string(fields[0]);
    } else {
      const auto vid = HexId(fields[0]);
      const auto pid = HexId(fields[1]);
      if (fields.size() > 3 || !vid || !pid) {
        throw PortNameError(
            port + "write ftdi:VID:PID[:INDEX] with the IDs in hexadecimal as lsusb shows them, e.g. ftdi:0403:6001");
      }
      address.vid = *vid;
      address.pid = *pid;
      if (fields.size() == 3) {
        const auto [end, ec] = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), address.index);
        if (fields[2].empty() || ec != std::errc{} || end != fields[2].data() + fields[2].size() || address.index < 0) {
          throw PortNameError(port + "INDEX counts the adapters of that VID:PID from 0");
        }
      }
    }
  }
  name.ftdi = address;
  name.device = FtdiText(address);
  return true;
}

BackEnd BuildFtdi(const PortName& name, Clock& clock) {
  return {.device = std::make_unique<FtdiPort>(name.ftdi, name.pins, name.base, clock),
          .description = "FTDI adapter " + name.device + " (" + PinMapText(name.pins, FtdiPinName) + ")"};
}

std::string AdapterLine(const FtdiAdapter& a) {
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04x:%04x", static_cast<unsigned>(a.vid), static_cast<unsigned>(a.pid));
  return a.portName() + "  " + ids + "  " + (a.description.empty() ? "FTDI adapter" : a.description);
}

std::vector<PortDevice> FtdiDevices(const DeviceLookup&) {
  std::vector<PortDevice> devices;
  for (const FtdiAdapter& a : ListFtdiAdapters()) {
    PortDevice device{.port = a.portName(),
                      .line = AdapterLine(a) + "  " + (a.usable ? "usable" : "not usable: " + a.problem),
                      .usable = a.usable,
                      .problem = a.problem};
    device.facts = {{"device", a.description},
                    {"serial", a.serial.empty() ? PortDevice::Value() : PortDevice::Value(a.serial)},
                    {"vid", long{a.vid}},
                    {"pid", long{a.pid}}};
    devices.push_back(std::move(device));
  }
  return devices;
}

std::vector<PortChoice> MachineFtdis(const DeviceLookup&) {
  std::vector<PortChoice> choices;
  for (const FtdiAdapter& a : ListFtdiAdapters()) {
    std::string id = "PortFtdi";
    for (char c : a.portName().substr(5)) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    choices.push_back(
        {.port = a.portName(), .id = id, .caption = AdapterLine(a), .hint = "Use The FTDI Adapter " + a.portName()});
  }
  return choices;
}

std::string WhereFtdi(const PortName& name, const DeviceLookup&) {
  return "FTDI adapter " + name.device + ", " + PinMapText(name.pins, FtdiPinName);
}

// One key per adapter; "ftdi" alone is the only adapter attached, whose
// serial number is its key when it has one.
std::string RestFtdi(const PortName& name, const DeviceLookup&) {
  if (name.ftdi.serial.empty() && name.ftdi.vid < 0) {
    const std::vector<FtdiAdapter> adapters = ListFtdiAdapters();
    if (adapters.size() == 1) return "ftdi-" + (adapters[0].serial.empty() ? std::string("only") : adapters[0].serial);
    return "ftdi-only";
  }
  std::string key = name.device;
  for (char& c : key) {
    if (c == ':') c = '-';
  }
  return key;
}

std::vector<PortKind> MakePortKinds() {
  std::vector<PortKind> kinds;
  kinds.push_back(LptKind());
  kinds.push_back({.id = "parport",
                   .pattern = "/dev/parportN",
                   .description = "that ppdev device",
                   .parse = ParseParport,
                   .build = BuildParport,
                   .machineChoices = MachineParports,
                   .where = WhereParport,
                   .devices = ParportDevices,
                   .noDevices = "No parallel port: the kernel lists none under /proc/sys/dev/parport.\n"
                                "Where the machine has one, load its drivers (modprobe parport_pc ppdev).",
                   .restKey = RestByParport});
  kinds.push_back({.id = "raw",
                   .pattern = "raw:0xNNN",
                   .description = kRawPortIo ? "raw port I/O at that base, root only"
                                             : "raw port I/O, x86 PCs only: not on this machine",
                   .parse = ParseRaw,
                   .build = BuildRaw,
                   .where = WhereRaw,
                   .devices = kRawPortIo ? nullptr : NoRawPorts,
                   .noDevices = "No raw port I/O (raw:0xNNN): it exists only on x86 PCs, and this machine is none.",
                   .restKey = RestByBase});
  kinds.push_back({.id = "ftdi",
                   .pattern = "ftdi[:SERIAL|:VID:PID[:INDEX]][,pins=SIGNAL:PIN,...]",
                   .description = "an FTDI USB adapter (FT232R, FT-X, FT232H, FT2232H); wiring D0 power, D1 reset, "
                                  "D2 sdata_out, D3 sclk_out, D4 sdata_in, D5 sclk_in unless pins= says otherwise",
                   // Simulated chips (tests) keep the link's clock.
                   .virtualClock = FtdiLibraryIsSimulated(),
                   .parse = ParseFtdi,
                   .build = BuildFtdi,
                   .choices = {{.port = "ftdi",
                                .id = "PortFtdi",
                                .caption = "FTDI USB Adapter",
                                .hint = "Use The Only FTDI USB Adapter Attached"}},
                   .machineChoices = MachineFtdis,
                   .where = WhereFtdi,
                   .devices = FtdiDevices,
                   .noDevices = "No FTDI USB adapter: none with the usual FTDI IDs is attached.",
                   .restKey = RestFtdi});
  kinds.push_back(GpioKind());
  kinds.push_back({.id = "virtual",
                   .pattern = "virtual[:OPTIONS]",
                   .description = "the virtual pager, no hardware needed",
                   .virtualClock = true,
                   .parse = ParseVirtual,
                   .build = BuildVirtual,
                   .choices = {{.port = "virtual",
                                .id = "PortVirtual",
                                .caption = "Virtual Pager",
                                .hint = "Use The Virtual Pager (No Cable Needed)"}},
                   .where = WhereVirtual});
  return kinds;
}

std::string Names(bool described, bool virtualClockOnly) {
  std::vector<std::string> items;
  for (const PortKind& kind : PortKinds()) {
    if (virtualClockOnly && !kind.virtualClock) continue;
    items.push_back(described ? kind.pattern + " (" + kind.description + ")" : kind.pattern);
  }
  return Join(items, ", ", " or ");
}

}  // namespace

const std::vector<PortKind>& PortKinds() {
  static const std::vector<PortKind> kinds = MakePortKinds();
  return kinds;
}

std::string PortNamesList() { return Names(false, false); }

std::string PortNamesHelp() { return Names(true, false); }

std::string VirtualClockPortNames() { return Names(false, true); }

const PortChoice* ChoiceFor(const PortName& name) { return ChoiceFor(name, name.kind->choices); }

const PortChoice* ChoiceFor(const PortName& name, const std::vector<PortChoice>& choices) {
  for (const PortChoice& choice : choices) {
    const PortName own = ParsePortName(choice.port);
    if (own.kind == name.kind && own.base == name.base && EqualsNoCase(own.device, name.device)) return &choice;
  }
  return nullptr;
}

std::vector<PortChoice> MenuChoices(const PortKind& kind, const DeviceLookup& lookup) {
  std::vector<PortChoice> choices = kind.choices;
  if (kind.machineChoices != nullptr) {
    for (PortChoice& choice : kind.machineChoices(lookup)) choices.push_back(std::move(choice));
  }
  return choices;
}

std::string PortWhere(const PortName& name, const DeviceLookup& lookup) { return name.kind->where(name, lookup); }

std::string RestKey(const PortName& name, const DeviceLookup& lookup) {
  return name.kind->restKey == nullptr ? "" : name.kind->restKey(name, lookup);
}

}  // namespace zelpaq
