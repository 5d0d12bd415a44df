// SPDX-License-Identifier: GPL-3.0-or-later
// Every kind of port a link can be built on, in one table: how its names look,
// what help says of it, how a name of it is read, how its back-end is built,
// and which items of the window's I/O Port menu select it. A new kind of port
// is one more row in PortKinds.cpp, with its parse and build functions there
// (or in a file of its own beside it, as GpioKind.cpp).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "assembly/PortName.h"
#include "files/FileLock.h"
#include "link/Clock.h"
#include "link/PortIo.h"
#include "link/PpdevPort.h"
#include "virtual/ProgrammingProtocol.h"
#include "virtual/VirtualPager.h"

namespace zelpaq {

// One item of the window's I/O Port menu.
struct PortChoice {
  std::string port;     // the name it selects: "lpt2"
  std::string id;       // the item's object name: "PortLPT2"
  std::string caption;  // "LPT2(278h)"
  std::string hint;     // "Set Print Port To 278H"
};

// A port's back-end as its kind builds it. Each member outlives those after
// it: the virtual port stands on the virtual pager, which stands on its protocol.
struct BackEnd {
  FileLock memoryLock{};                            // the virtual pager's memory file, held while the link lives
  std::unique_ptr<ProgrammingProtocol> protocol{};  // the virtual pager's; else none
  std::unique_ptr<VirtualPager> pager{};
  std::unique_ptr<PortIo> device{};
  std::string description;  // for the user: "lpt1 (0x378, ppdev)"
};

// Where each kind looks up this machine's devices; tests point it elsewhere
// (the ppdev tree here; FTDI adapters come from libftdi, which tests replace).
struct DeviceLookup {
  DeviceLookup() = default;
  DeviceLookup(PpdevRoots roots) : ppdev(std::move(roots)) {}  // NOLINT: a lookup that differs only there
  PpdevRoots ppdev;
  std::filesystem::path gpio = "/dev";  // where the GPIO chips' nodes (gpiochipN) are
};

// One device of this machine for `ports`: what selects it, what it is, and
// whether the program can use it. `facts` are the kind's own fields for
// --json, in order; a value is a number, a text, a list of texts or null.
struct PortDevice {
  using Value = std::variant<std::monostate, long, std::string, std::vector<std::string>>;
  std::string port;  // the --port name: "/dev/parport0", "ftdi:A10K1234"
  std::string line;  // one line for people
  bool usable = false;
  std::string problem;
  std::vector<std::pair<std::string, Value>> facts{};
};

struct PortKind {
  std::string id{};           // the kind in a word, for --json: "parport", "ftdi"
  std::string pattern{};      // its names as help shows them: "raw:0xNNN"
  std::string description{};  // what it is, for help
  bool virtualClock = false;  // needs no hardware, so it may run on the virtual clock (--fast)
  // When `text` is a name of this kind: fills `name` and returns true. Throws
  // PortNameError for a name of this kind it cannot use. Opens nothing.
  bool (*parse)(std::string_view text, PortName& name) = nullptr;
  // The back-end for `name`, on `clock`. Opens no device (that waits for the
  // claim); the virtual pager reads or creates its memory file here.
  BackEnd (*build)(const PortName& name, Clock& clock) = nullptr;
  std::vector<PortChoice> choices{};  // its items in the I/O Port menu, in order
  // Items for the ports of this kind that this machine has, looked up under
  // `roots` when the menu is built; none where the kind has no such lookup.
  std::vector<PortChoice> (*machineChoices)(const DeviceLookup& lookup) = nullptr;
  // Where a name of this kind leads on this machine, for the user:
  // "LPT1 (0x378): /dev/parport0". Opens nothing.
  std::string (*where)(const PortName& name, const DeviceLookup& lookup) = nullptr;
  // The machine's devices of this kind for `ports`, and what `ports` says
  // when there are none; no lookup where the kind lists none of its own.
  std::vector<PortDevice> (*devices)(const DeviceLookup& lookup) = nullptr;
  const char* noDevices = "";
  // The key the pager's rest between operations is remembered under: one
  // per cable, so two names of one port share it and no two ports do; ""
  // where the kind needs no rest (the virtual pager).
  std::string (*restKey)(const PortName& name, const DeviceLookup& lookup) = nullptr;
};

// The rows, in the order names are tried and help lists them.
const std::vector<PortKind>& PortKinds();

// "lpt1, lpt2, lpt3, /dev/parportN, raw:0xNNN or virtual[:OPTIONS]"
std::string PortNamesList();
// The same with what each one is, for --port's help.
std::string PortNamesHelp();
// The names of the kinds that need no hardware: "virtual[:OPTIONS]".
std::string VirtualClockPortNames();

// The menu item that selects the port `name` names, its options aside (the
// virtual pager's item stands for any virtual pager); none when no item does.
const PortChoice* ChoiceFor(const PortName& name);
// The same among `choices`, items of the kind of `name`.
const PortChoice* ChoiceFor(const PortName& name, const std::vector<PortChoice>& choices);

// A kind's items in the I/O Port menu: its own, then those of the ports of
// its kind this machine has (a PCIe card's /dev/parportN).
std::vector<PortChoice> MenuChoices(const PortKind& kind, const DeviceLookup& lookup = {});

// Where the port `name` names leads on this machine, for the status bar.
std::string PortWhere(const PortName& name, const DeviceLookup& lookup = {});

// The rest key of the port `name` names (PortKind::restKey).
std::string RestKey(const PortName& name, const DeviceLookup& lookup = {});

}  // namespace zelpaq
