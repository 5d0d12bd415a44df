// SPDX-License-Identifier: GPL-3.0-or-later
// libftdi1's C API over simulated chips (FtdiSim.h). Outside a test that
// attaches chips, ZELPAQ_FTDI_SIM describes the machine's adapters to a
// program linked with this library, each wired to a virtual pager of its own:
// CHIP[:SERIAL[:OPTIONS]];... with CHIP one of FT232R, FT231X, FT232H,
// FT2232H, FT232BM, SERIAL empty for a chip without one, and OPTIONS a comma
// list of busy (another program holds it), denied (no permission), empty (no
// pager on the cable), the options of --port virtual: for the pager
// (memory=FILE, password=NNNN, absent, flip=K, ...) and last pins=SIGNAL:PIN,...
// for the cable's wiring (D0 power ... D5 sclk_in unless said). The chips run on the
// clock of the link that claims them, the virtual one under --fast.
#include "FtdiSim.h"

#include <ftdi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <sstream>

#include "assembly/PortKinds.h"
#include "link/FtdiPort.h"
#include "link/Lines.h"

namespace zelpaq::ftdisim {
namespace {

struct Device {
  ChipModel model;
  Cable cable;
  Seen seen{};
  std::uint8_t latch = 0;
  std::deque<std::pair<std::uint8_t, Nanos>> tx{};  // from the host, with the time each arrives
  Nanos nextSlot{0};
  Nanos period{std::chrono::microseconds(104)};         // 9600 until set
  std::deque<std::uint8_t> unread{};                    // sampled, not yet read by the host
  std::deque<std::pair<std::size_t, Nanos>> packets{};  // closed packets: bytes, when the host can have them
  std::size_t openCount = 0;
  Nanos openStart{0};
  std::uint8_t lastReg = 0xCC;
  std::uint64_t written = 0;
  std::uint64_t delivered = 0;
  const ftdi_context* owner = nullptr;
  int detachMode = AUTO_DETACH_SIO_MODULE;

  Nanos halfTrip() const { return model.roundTrip / 2; }
  Nanos latency() const { return std::chrono::milliseconds(seen.latencyMs); }
  Clock& clock();

  // The register the cable sees: each output signal's pin, when it drives.
  std::uint8_t registerOf() const {
    std::uint8_t reg = 0xCC;
    for (Signal s : {Signal::Power, Signal::Reset, Signal::SdataOut, Signal::SclkOut}) {
      const int pin = cable.pins.pin(s);
      if (((seen.direction >> pin) & 1) != 0 && ((latch >> pin) & 1) != 0) reg |= SignalRegisterBit(s);
    }
    return reg;
  }
  void drive(Nanos t) {
    const std::uint8_t reg = registerOf();
    if (reg == lastReg) return;
    lastReg = reg;
    if (cable.pager != nullptr) cable.pager->drive(t, reg);
    if (cable.tap) cable.tap(t, reg);
  }
  // The pins at t: outputs read back as driven, the two inputs as the lines
  // are, every other pin pulled up.
  std::uint8_t pinsAt(Nanos t) {
    const std::uint8_t lines = cable.pager != nullptr ? cable.pager->lines(t) : lastReg;
    std::uint8_t pins = 0;
    for (int pin = 0; pin < 8; ++pin) {
      bool level = true;
      if (((seen.direction >> pin) & 1) != 0) {
        level = ((latch >> pin) & 1) != 0;
      } else if (pin == cable.pins.pin(Signal::SdataIn)) {
        level = (lines & lines::kSdata) != 0;
      } else if (pin == cable.pins.pin(Signal::SclkIn)) {
        level = (lines & lines::kSclk) != 0;
      }
      if (level) pins = static_cast<std::uint8_t>(pins | (1 << pin));
    }
    return pins;
  }
  // A packet goes to the host when it is full or the latency timer runs out.
  void closeOpen(Nanos flushAt) {
    packets.emplace_back(openCount, flushAt + halfTrip());
    openCount = 0;
  }
  void take(Nanos at, std::uint8_t pins) {
    if (cable.look) {
      const std::uint8_t sdata = ((pins >> cable.pins.pin(Signal::SdataIn)) & 1) != 0 ? lines::kSdata : 0;
      const std::uint8_t sclk = ((pins >> cable.pins.pin(Signal::SclkIn)) & 1) != 0 ? lines::kSclk : 0;
      cable.look(at, static_cast<std::uint8_t>(sdata | sclk));
    }
    if (openCount > 0 && at >= openStart + latency()) closeOpen(openStart + latency());
    if (openCount == 0) openStart = at;
    ++openCount;
    unread.push_back(pins);
    if (openCount >= static_cast<std::size_t>(model.packet - 2)) closeOpen(at);
  }
  bool stalled() const { return unread.size() >= static_cast<std::size_t>(model.fromChip); }
  // Every sample due by t: the pins are read, then the byte goes out.
  void advance(Nanos t) {
    while (!tx.empty() && !stalled()) {
      const Nanos slot = std::max(nextSlot, tx.front().second);
      if (slot > t) break;
      take(slot, pinsAt(slot));
      latch = tx.front().first;
      tx.pop_front();
      drive(slot);
      nextSlot = slot + period;
      ++seen.samples;
    }
    if (openCount > 0 && openStart + latency() <= t) closeOpen(openStart + latency());
  }
  std::size_t available(Nanos now) const {
    std::size_t n = 0;
    for (const auto& [count, at] : packets) {
      if (at > now) break;
      n += count;
    }
    return n;
  }
  // The next time the host could get bytes, or the latency timer's empty packet.
  Nanos nextArrival(Nanos now) const {
    Nanos target = now + latency();
    if (!packets.empty()) target = std::min(target, packets.front().second);
    if (openCount > 0) target = std::min(target, openStart + latency() + halfTrip());
    if (!tx.empty() && !stalled()) {
      target = std::min(target, std::max(nextSlot, tx.front().second) + latency() + halfTrip());
    }
    return std::max(target, now);
  }
  void deliver(std::size_t n, unsigned char* buf) {
    for (std::size_t i = 0; i < n; ++i) {
      buf[i] = unread.front();
      unread.pop_front();
      auto& front = packets.front();
      if (--front.first == 0) packets.pop_front();
    }
    delivered += n;
  }
};

// The clock of a cable that names none: that of the link that last claimed a
// chip (FtdiPort hands it over), carried on from where the last one was left
// so that it never runs back for the pagers when a new link comes with a
// clock of its own (the window builds one for each port chosen).
class FollowingClock final : public Clock {
 public:
  void follow(Clock& clock) {
    if (&clock == inner_) return;
    inner_ = &clock;
    offset_ = last_ - clock.now();
  }
  Nanos now() override {
    last_ = inner().now() + offset_;
    return last_;
  }
  void sleepUntil(Nanos deadline) override { inner().sleepUntil(deadline - offset_); }
  void pollPause(Nanos deadline) override { inner().pollPause(deadline - offset_); }

 private:
  // A program that lists adapters before it claims one.
  Clock& inner() {
    if (inner_ == nullptr) {
      own_ = std::make_unique<MonotonicClock>();
      inner_ = own_.get();
    }
    return *inner_;
  }
  Clock* inner_ = nullptr;
  std::unique_ptr<MonotonicClock> own_;
  Nanos offset_{0};
  Nanos last_{0};
};

struct Machine {
  std::vector<std::unique_ptr<Device>> devices;
  std::map<const ftdi_context*, Device*> open;
  FollowingClock following;
  // What ZELPAQ_FTDI_SIM makes: the pagers on the cables, which the program
  // does not know of.
  std::vector<BackEnd> pagers;
  bool fromEnvironment = false;
};

Machine& TheMachine();

Clock& Device::clock() { return cable.clock != nullptr ? *cable.clock : TheMachine().following; }

ChipModel ModelNamed(const std::string& chip, const std::string& serial) {
  if (chip == "FT231X") return Ft231x(serial);
  if (chip == "FT232H") return Ft232h(serial);
  if (chip == "FT2232H") return Ft2232h(serial);
  if (chip == "FT232BM") return Ft232bm(serial);
  return Ft232r(serial);
}

[[noreturn]] void Refuse(const std::string& item, const std::string& why) {
  std::fprintf(stderr, "ZELPAQ_FTDI_SIM: '%s': %s\n", item.c_str(), why.c_str());
  std::exit(70);
}

// One adapter of ZELPAQ_FTDI_SIM, with the pager on its cable.
void AttachFromText(Machine& machine, const std::string& item) {
  const std::size_t first = item.find(':');
  const std::size_t second = first == std::string::npos ? first : item.find(':', first + 1);
  const std::string chip = item.substr(0, first);
  const std::string serial = first == std::string::npos ? "" : item.substr(first + 1, second - first - 1);
  const std::string options = second == std::string::npos ? "" : item.substr(second + 1);
  if (chip != "FT232R" && chip != "FT231X" && chip != "FT232H" && chip != "FT2232H" && chip != "FT232BM") {
    Refuse(item, "no such chip");
  }
  ChipModel model = ModelNamed(chip, serial);
  Cable cable{};
  std::string pagerOptions;
  bool empty = false;
  // pins= (the cable's wiring, as --port ftdi,pins= gives it) takes the rest.
  std::string list = options;
  if (const std::size_t at = ("," + options).find(",pins="); at != std::string::npos) {
    list = options.substr(0, at == 0 ? 0 : at - 1);
    try {
      ParsePinMap(options.substr(at + 5), FtdiPinNumber, cable.pins);
    } catch (const std::invalid_argument& e) {
      Refuse(item, e.what());
    }
  }
  std::stringstream listed(list);
  for (std::string option; std::getline(listed, option, ',');) {
    if (option == "busy") {
      model.heldByOther = true;
    } else if (option == "denied") {
      model.denied = true;
    } else if (option == "empty") {
      empty = true;
    } else if (!option.empty()) {
      pagerOptions += (pagerOptions.empty() ? "" : ",") + option;
    }
  }
  if (!empty) {
    try {
      const PortName name = ParsePortName("virtual" + (pagerOptions.empty() ? "" : ":" + pagerOptions));
      machine.pagers.push_back(name.kind->build(name, machine.following));
    } catch (const std::exception& e) {
      Refuse(item, e.what());
    }
    cable.pager = machine.pagers.back().pager.get();
  }
  machine.devices.push_back(std::make_unique<Device>(Device{.model = model, .cable = cable}));
}

Machine& TheMachine() {
  static Machine machine;
  if (!machine.fromEnvironment && machine.devices.empty()) {
    machine.fromEnvironment = true;
    if (const char* text = std::getenv("ZELPAQ_FTDI_SIM"); text != nullptr && *text != '\0') {
      std::stringstream items(text);
      for (std::string item; std::getline(items, item, ';');) {
        if (!item.empty()) AttachFromText(machine, item);
      }
    }
  }
  return machine;
}

// Said before main: the link hands each chip its clock when it claims one.
const bool kSimulated = (SimulateFtdiLibrary([](Clock& clock) { TheMachine().following.follow(clock); }), true);

Device* OpenDevice(const ftdi_context* ftdi) {
  auto& open = TheMachine().open;
  const auto it = open.find(ftdi);
  return it == open.end() ? nullptr : it->second;
}

int Fail(ftdi_context* ftdi, int code, const char* text) {
  if (ftdi != nullptr) ftdi->error_str = text;
  return code;
}

bool Matches(const Device& d, int vid, int pid) { return d.model.vid == vid && d.model.pid == pid; }

}  // namespace

ChipModel Ft232r(std::string serial) {
  return {.type = TYPE_R,
          .pid = 0x6001,
          .description = "FT232R USB UART",
          .serial = std::move(serial),
          .clockFactor = 1.25};
}
ChipModel Ft231x(std::string serial) {
  return {.type = TYPE_230X,
          .pid = 0x6015,
          .description = "FT231X USB UART",
          .serial = std::move(serial),
          .toChip = 512,
          .fromChip = 512};
}
ChipModel Ft232h(std::string serial) {
  return {.type = TYPE_232H,
          .pid = 0x6014,
          .description = "Single RS232-HS",
          .serial = std::move(serial),
          .roundTrip = std::chrono::microseconds(125),
          .toChip = 1024,
          .fromChip = 1024,
          .packet = 512};
}
ChipModel Ft2232h(std::string serial) {
  return {.type = TYPE_2232H,
          .pid = 0x6010,
          .description = "Dual RS232-HS",
          .serial = std::move(serial),
          .roundTrip = std::chrono::microseconds(125),
          .toChip = 4096,
          .fromChip = 4096,
          .packet = 512};
}
ChipModel Ft232bm(std::string serial) {
  return {.type = TYPE_BM,
          .pid = 0x6001,
          .description = "USB <-> Serial",
          .serial = std::move(serial),
          .toChip = 128,
          .fromChip = 384};
}

void Attach(std::vector<ChipModel> chips, std::vector<Cable> cables) {
  Machine& m = TheMachine();
  m.devices.clear();
  m.open.clear();
  for (std::size_t i = 0; i < chips.size(); ++i) {
    m.devices.push_back(
        std::make_unique<Device>(Device{.model = chips[i], .cable = i < cables.size() ? cables[i] : Cable{}}));
  }
}

void DetachAll() { Attach({}, {}); }

const Seen& Observed(std::size_t chip) { return TheMachine().devices.at(chip)->seen; }

}  // namespace zelpaq::ftdisim

using zelpaq::Clock;
using zelpaq::Nanos;
using zelpaq::ftdisim::Device;
using zelpaq::ftdisim::Fail;
using zelpaq::ftdisim::Matches;
using zelpaq::ftdisim::OpenDevice;
using zelpaq::ftdisim::TheMachine;

extern "C" {

ftdi_context* ftdi_new(void) {
  auto* ftdi = new ftdi_context{};
  ftdi->module_detach_mode = AUTO_DETACH_SIO_MODULE;
  ftdi->usb_read_timeout = 5000;
  ftdi->usb_write_timeout = 5000;
  ftdi->error_str = "";
  return ftdi;
}

int ftdi_usb_close(ftdi_context* ftdi) {
  Device* d = OpenDevice(ftdi);
  if (d == nullptr) return Fail(ftdi, -3, "ftdi context invalid");
  d->advance(d->clock().now());
  // libusb's auto-detach gives the interface back to the kernel driver on
  // release; a plain detach leaves it off.
  if (d->detachMode == AUTO_DETACH_REATACH_SIO_MODULE) d->seen.driverAttached = true;
  d->seen.open = false;
  d->owner = nullptr;
  TheMachine().open.erase(ftdi);
  ftdi->usb_dev = nullptr;
  return 0;
}

void ftdi_free(ftdi_context* ftdi) {
  if (ftdi == nullptr) return;
  if (OpenDevice(ftdi) != nullptr) ftdi_usb_close(ftdi);
  delete ftdi;
}

int ftdi_set_interface(ftdi_context* ftdi, enum ftdi_interface interface) {
  if (ftdi == nullptr) return -2;
  ftdi->interface = interface == INTERFACE_B ? 1 : 0;
  return 0;
}

int ftdi_usb_find_all(ftdi_context* ftdi, ftdi_device_list** devlist, int vendor, int product) {
  (void)ftdi;
  int count = 0;
  ftdi_device_list** tail = devlist;
  *devlist = nullptr;
  for (auto& d : TheMachine().devices) {
    if (!Matches(*d, vendor, product)) continue;
    *tail = new ftdi_device_list{nullptr, reinterpret_cast<libusb_device*>(d.get())};
    tail = &(*tail)->next;
    ++count;
  }
  return count;
}

void ftdi_list_free(ftdi_device_list** devlist) {
  for (ftdi_device_list* d = *devlist; d != nullptr;) {
    ftdi_device_list* next = d->next;
    delete d;
    d = next;
  }
  *devlist = nullptr;
}

int ftdi_usb_get_strings(ftdi_context* ftdi, libusb_device* dev, char* manufacturer, int mnf_len, char* description,
                         int desc_len, char* serial, int serial_len) {
  const Device* d = reinterpret_cast<const Device*>(dev);
  if (d->model.denied) return Fail(ftdi, -4, "libusb_open() failed");
  const auto copy = [](char* to, int size, const std::string& from) {
    if (to != nullptr && size > 0) std::snprintf(to, static_cast<std::size_t>(size), "%s", from.c_str());
  };
  copy(manufacturer, mnf_len, "FTDI");
  copy(description, desc_len, d->model.description);
  copy(serial, serial_len, d->model.serial);
  return 0;
}

int ftdi_usb_open_desc_index(ftdi_context* ftdi, int vendor, int product, const char* description, const char* serial,
                             unsigned int index) {
  for (auto& device : TheMachine().devices) {
    Device& d = *device;
    if (!Matches(d, vendor, product)) continue;
    if (description != nullptr && d.model.description != description) continue;
    if (serial != nullptr && d.model.serial != serial) continue;
    if (index > 0) {
      --index;
      continue;
    }
    if (d.model.denied) return Fail(ftdi, -4, "usb_open() failed");
    if (d.model.heldByOther || d.owner != nullptr) {
      return Fail(ftdi, -5, "unable to claim usb device. Make sure the default FTDI driver is not in use");
    }
    d.owner = ftdi;
    d.detachMode = ftdi->module_detach_mode;
    if (d.detachMode != DONT_DETACH_SIO_MODULE) d.seen.driverAttached = false;
    d.seen.open = true;
    ++d.seen.opens;
    d.seen.latencyMs = 16;
    d.tx.clear();
    d.unread.clear();
    d.packets.clear();
    d.openCount = 0;
    d.nextSlot = d.clock().now();
    TheMachine().open[ftdi] = &d;
    ftdi->type = static_cast<ftdi_chip_type>(d.model.type);
    ftdi->usb_dev = reinterpret_cast<libusb_device_handle*>(&d);
    return 0;
  }
  return Fail(ftdi, -3, "device not found");
}

int ftdi_usb_open_desc(ftdi_context* ftdi, int vendor, int product, const char* description, const char* serial) {
  return ftdi_usb_open_desc_index(ftdi, vendor, product, description, serial, 0);
}

int ftdi_set_bitmode(ftdi_context* ftdi, unsigned char bitmask, unsigned char mode) {
  Device* d = OpenDevice(ftdi);
  if (d == nullptr) return Fail(ftdi, -2, "USB device unavailable");
  const Nanos now = d->clock().now();
  d->advance(now);
  d->seen.bitmode = mode;
  d->seen.direction = bitmask;
  ftdi->bitbang_enabled = mode != BITMODE_RESET;
  d->drive(now);
  return 0;
}

int ftdi_set_latency_timer(ftdi_context* ftdi, unsigned char latency) {
  Device* d = OpenDevice(ftdi);
  if (d == nullptr) return Fail(ftdi, -3, "USB device unavailable");
  if (latency < 1) return Fail(ftdi, -1, "latency out of range. Only valid for 1-255");
  d->seen.latencyMs = latency;
  return 0;
}

int ftdi_set_baudrate(ftdi_context* ftdi, int baudrate) {
  Device* d = OpenDevice(ftdi);
  if (d == nullptr) return Fail(ftdi, -3, "USB device unavailable");
  if (baudrate <= 0) return Fail(ftdi, -1, "Silly baudrate <= 0.");
  d->advance(d->clock().now());
  d->seen.rate = baudrate;
  d->period = Nanos(static_cast<std::int64_t>(1e9 / (baudrate * d->model.clockFactor)));
  return 0;
}

// Returns once the chip has taken the bytes into its FIFO.
int ftdi_write_data(ftdi_context* ftdi, const unsigned char* buf, int size) {
  Device* d = OpenDevice(ftdi);
  if (d == nullptr) return Fail(ftdi, -666, "USB device unavailable");
  Clock& clock = d->clock();
  Nanos now = clock.now();
  d->advance(now);
  while (d->tx.size() + static_cast<std::size_t>(size) > static_cast<std::size_t>(d->model.toChip)) {
    if (d->stalled()) return Fail(ftdi, -1, "usb bulk write failed");  // the host never reads: a time-out
    now = std::max(d->nextSlot, d->tx.front().second);
    clock.sleepUntil(now);
    d->advance(now);
  }
  const Nanos arrives = now + d->halfTrip();
  for (int i = 0; i < size; ++i) d->tx.emplace_back(buf[i], arrives);
  d->written += static_cast<std::uint64_t>(size);
  d->seen.maxInFlight = std::max<int>(d->seen.maxInFlight, static_cast<int>(d->written - d->delivered));
  clock.sleepUntil(arrives);
  return size;
}

int ftdi_read_data(ftdi_context* ftdi, unsigned char* buf, int size) {
  Device* d = OpenDevice(ftdi);
  if (d == nullptr) return Fail(ftdi, -666, "USB device unavailable");
  Clock& clock = d->clock();
  Nanos now = clock.now();
  d->advance(now);
  if (d->available(now) == 0) {
    now = d->nextArrival(now);
    clock.sleepUntil(now);
    d->advance(now);
  }
  const bool wasStalled = d->stalled();
  const std::size_t n = std::min(d->available(now), static_cast<std::size_t>(std::max(size, 0)));
  d->deliver(n, buf);
  if (wasStalled && !d->stalled()) d->nextSlot = std::max(d->nextSlot, now);
  return static_cast<int>(n);
}

int ftdi_read_pins(ftdi_context* ftdi, unsigned char* pins) {
  Device* d = OpenDevice(ftdi);
  if (d == nullptr) return Fail(ftdi, -2, "USB device unavailable");
  Clock& clock = d->clock();
  const Nanos start = clock.now();
  const Nanos at = start + d->halfTrip();
  clock.sleepUntil(at);
  d->advance(at);
  *pins = d->pinsAt(at);
  clock.sleepUntil(start + d->model.roundTrip);
  return 0;
}

const char* ftdi_get_error_string(ftdi_context* ftdi) { return ftdi != nullptr ? ftdi->error_str : ""; }

}  // extern "C"
