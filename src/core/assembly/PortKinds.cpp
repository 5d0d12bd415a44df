// SPDX-License-Identifier: GPL-3.0-or-later
#include "assembly/PortKinds.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "files/RecordFile.h"
#include "image/NoCase.h"
#include "image/ImageFile.h"
#include "link/Hex.h"
#include "link/LptPorts.h"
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

std::string WhereLpt(const PortName& name, const PpdevRoots& roots) {
  const auto port = FindParport(roots, name.base, "");
  return Upper(LptName(name.base)) + " (" + Hex(name.base) + "): " + (port ? port->device : kNotHere);
}

PortKind LptKind() {
  PortKind kind{.parse = ParseLpt, .build = BuildLpt, .where = WhereLpt};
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
std::vector<PortChoice> MachineParports(const PpdevRoots& roots) {
  std::vector<PortChoice> choices;
  for (const ParportInfo& port : ListParports(roots)) {
    const std::string file = std::filesystem::path(port.device).filename().string();
    const std::string base = port.base >= 0 ? " (" + Hex(port.base).substr(2) + "h)" : "";
    choices.push_back({.port = port.device,
                       .id = "Port" + Upper(file.substr(0, 1)) + file.substr(1),
                       .caption = port.device + base,
                       .hint = "Set Print Port To " + port.device});
  }
  return choices;
}

std::string WhereParport(const PortName& name, const PpdevRoots& roots) {
  const auto port = FindParport(roots, 0, name.device);
  if (!port) return name.device + ": " + kNotHere;
  return port->device + (port->base >= 0 ? " (" + Hex(port->base) + ")" : "");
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
  if (digits.empty() || end != digits.data() + digits.size() || (ec != std::errc{} && ec != std::errc::result_out_of_range)) {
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

std::string WhereRaw(const PortName& name, const PpdevRoots&) { return "raw port I/O at " + Hex(name.base); }

// virtual[:OPTIONS]: the virtual pager behind a virtual port.

bool ParseVirtual(std::string_view text, PortName& name) {
  constexpr std::string_view kName = "virtual";
  if (!EqualsNoCase(text, kName) && !StartsWithNoCase(text, "virtual:")) return false;
  try {
    name.virtualOptions = ParseVirtualOptions(text.size() == kName.size() ? std::string_view{} : text.substr(kName.size() + 1));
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
    // Written back as the pager stores.
    if (const std::string problem = ForeignPathProblem(v.memoryPath); !problem.empty()) {
      throw ImageFileError(ImageFileError::Action::Open, v.memoryPath, problem,
                           "pager memory file " + v.memoryPath + ": " + problem);
    }
    // Held while the link lives: one pager, one program.
    built.memoryLock = FileLock::Take(v.memoryPath, LockMode::Exclusive);
    memory = LoadOrCreatePagerMemory(v.memoryPath, memory);
    if (!built.memoryLock.held()) built.memoryLock = FileLock::Take(v.memoryPath, LockMode::Exclusive);  // just made
  }
  built.protocol = std::make_unique<ProgrammingProtocol>(memory, v.protocol);
  if (!v.memoryPath.empty()) {
    built.protocol->onStore([path = v.memoryPath](const PagerImage& m) { SaveImageFile(path, m); });
  }
  built.pager = std::make_unique<VirtualPager>(*built.protocol, WireTiming{.strict = v.strict}, v.wire);
  built.device = std::make_unique<VirtualPort>(*built.pager, clock, name.base);
  built.description = std::string("virtual pager (") + (v.layout == Layout::Legacy ? "legacy" : "current") +
                      " layout" + (v.wire.absent ? ", absent" : "") + (v.strict ? "" : ", lenient timing") + ")";
  return built;
}

std::string WhereVirtual(const PortName&, const PpdevRoots&) { return "the virtual pager, no hardware"; }

std::vector<PortKind> MakePortKinds() {
  std::vector<PortKind> kinds;
  kinds.push_back(LptKind());
  kinds.push_back({.pattern = "/dev/parportN",
                   .description = "that ppdev device",
                   .parse = ParseParport,
                   .build = BuildParport,
                   .machineChoices = MachineParports,
                   .where = WhereParport});
  kinds.push_back({.pattern = "raw:0xNNN",
                   .description = "raw port I/O at that base, root only",
                   .parse = ParseRaw,
                   .build = BuildRaw,
                   .where = WhereRaw});
  kinds.push_back({.pattern = "virtual[:OPTIONS]",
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
    if (own.kind == name.kind && own.base == name.base && own.device == name.device) return &choice;
  }
  return nullptr;
}

std::vector<PortChoice> MenuChoices(const PortKind& kind, const PpdevRoots& roots) {
  std::vector<PortChoice> choices = kind.choices;
  if (kind.machineChoices != nullptr) {
    for (PortChoice& choice : kind.machineChoices(roots)) choices.push_back(std::move(choice));
  }
  return choices;
}

std::string PortWhere(const PortName& name, const PpdevRoots& roots) { return name.kind->where(name, roots); }

}  // namespace zelpaq
