// SPDX-License-Identifier: GPL-3.0-or-later
// Every libgpiod call of the program (the 1.6 API). The tests link simulated
// chips in its place (tests/gpiosim), built against the same header.
#include "link/GpioPort.h"

#include <gpiod.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <functional>
#include <utility>

#include "link/Lines.h"
#include "link/PpdevPort.h"

namespace zelpaq {
namespace {

constexpr const char* kConsumer = "zelpaq";

// The signals' places in the pin levels BitBangPort works with: each signal
// is its own "pin", the bit of its index.
constexpr PinMap kSignalPins{{0, 1, 2, 3, 4, 5}};

std::uint64_t Bit(Signal s) { return std::uint64_t{1} << static_cast<int>(s); }

struct ChipCloser {
  void operator()(gpiod_chip* chip) const { gpiod_chip_close(chip); }
};
using ChipHandle = std::unique_ptr<gpiod_chip, ChipCloser>;

// Lines requested together as one handle; given back when it goes.
class Request {
 public:
  Request(std::initializer_list<Signal> signals) : signals_(signals) { gpiod_line_bulk_init(&bulk_); }
  ~Request() {
    if (held_) gpiod_line_release_bulk(&bulk_);
  }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  const std::vector<Signal>& signals() const { return signals_; }
  void add(gpiod_line* line) { gpiod_line_bulk_add(&bulk_, line); }
  // 0, or the errno of the refusal.
  int request(int type, int flags, const int* values) {
    const gpiod_line_request_config config{kConsumer, type, flags};
    errno = 0;
    if (gpiod_line_request_bulk(&bulk_, &config, values) != 0) return errno != 0 ? errno : EIO;
    held_ = true;
    return 0;
  }
  // The lines' levels as one value each, in the order of signals().
  int set(const std::uint64_t levels) {
    int values[2] = {};
    for (std::size_t i = 0; i < signals_.size(); ++i) values[i] = (levels & Bit(signals_[i])) != 0 ? 1 : 0;
    errno = 0;
    return gpiod_line_set_value_bulk(&bulk_, values) == 0 ? 0 : (errno != 0 ? errno : EIO);
  }
  // The levels of the lines as bits of their signals; -1 with errno on failure.
  long long get() {
    int values[2] = {};
    if (gpiod_line_get_value_bulk(&bulk_, values) != 0) return -1;
    std::uint64_t levels = 0;
    for (std::size_t i = 0; i < signals_.size(); ++i) {
      if (values[i] != 0) levels |= Bit(signals_[i]);
    }
    return static_cast<long long>(levels);
  }
  gpiod_line* line(std::size_t i) { return gpiod_line_bulk_get_line(&bulk_, static_cast<unsigned>(i)); }

 private:
  std::vector<Signal> signals_;
  gpiod_line_bulk bulk_{};
  bool held_ = false;
};

std::string Errno(int err) { return std::strerror(err); }

bool IsChipNode(const std::string& name) {
  constexpr std::string_view kPrefix = "gpiochip";
  if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kPrefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

int ChipNumber(const std::string& name) {
  int number = 0;
  std::from_chars(name.data() + 8, name.data() + name.size(), number);
  return number;
}

// What to do about a chip the user may not open.
std::string PermissionProblem(const std::string& path) {
  const std::string group = path.empty() ? "" : DeviceGroup(path);
  if (group.empty() || group == "root") {
    return "permission denied: the GPIO chips are root's only here; give them a group with a udev rule "
           "(SUBSYSTEM==\"gpio\", KERNEL==\"gpiochip*\", GROUP=\"gpio\", MODE=\"0660\"), add yourself to it "
           "(sudo adduser $USER gpio) and log in again; see docs/WIRING.md";
  }
  return "permission denied: add yourself to the group " + group + " that owns " + path + " (sudo adduser $USER " +
         group + "), then log in again";
}

std::string LineText(gpiod_line* line) {
  const char* name = gpiod_line_name(line);
  return "line " + std::to_string(gpiod_line_offset(line)) +
         (name != nullptr && *name != '\0' ? " (" + std::string(name) + ")" : "");
}

}  // namespace

GpioLines DefaultGpioLines() {
  return {GpioLine{17}, GpioLine{27}, GpioLine{22}, GpioLine{23}, GpioLine{24}, GpioLine{25}};
}

std::string GpioLinesText(const GpioLines& lines) {
  std::string text;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    text += (i ? "," : "") + std::string(SignalName(static_cast<Signal>(i))) + "=" + lines[i].text();
  }
  return text;
}

std::vector<GpioChipInfo> ListGpioChips(const std::filesystem::path& dev) {
  std::vector<GpioChipInfo> chips;
  std::error_code ec;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dev, ec)) {
    GpioChipInfo info{.name = entry.path().filename().string(), .path = entry.path().string()};
    if (!IsChipNode(info.name)) continue;
    errno = 0;
    const ChipHandle chip(gpiod_chip_open(info.path.c_str()));
    if (chip) {
      const char* label = gpiod_chip_label(chip.get());
      info.label = label != nullptr ? label : "";
      info.lines = static_cast<int>(gpiod_chip_num_lines(chip.get()));
      info.usable = true;
    } else {
      const int err = errno;
      if (err == ENOENT) continue;  // gone since the folder was read
      info.problem = err == EACCES || err == EPERM ? PermissionProblem(info.path) : "cannot open it: " + Errno(err);
    }
    chips.push_back(std::move(info));
  }
  std::sort(chips.begin(), chips.end(),
            [](const GpioChipInfo& a, const GpioChipInfo& b) { return ChipNumber(a.name) < ChipNumber(b.name); });
  return chips;
}

// The chip, and its lines requested in three handles: libgpiod sets the
// values of one handle at once, and power and reset never share the
// open-drain request of the two link lines.
struct GpioPort::Held {
  ChipHandle chip;  // closed after the requests below have been given back
  std::string chipName;
  Request control{Signal::Power, Signal::Reset};
  Request link{Signal::SdataOut, Signal::SclkOut};
  Request inputs{Signal::SdataIn, Signal::SclkIn};
  std::uint64_t levels = 0;  // the outputs as last set
};

GpioPort::GpioPort(GpioAddress address, int base) : BitBangPort(base, kSignalPins), address_(std::move(address)) {}

GpioPort::~GpioPort() { release(); }

std::string GpioPort::name() const { return "gpio:" + address_.chip; }

void GpioPort::fail(const std::string& what) const { throw PortError(name() + ": " + what); }

namespace {

using Lines = std::array<gpiod_line*, kSignalCount>;

// The chip as libgpiod's lookup takes its name; `fail` throws.
gpiod_chip* OpenChip(const std::string& chip, const std::function<void(const std::string&)>& fail) {
  errno = 0;
  if (gpiod_chip* opened = gpiod_chip_open_lookup(chip.c_str())) return opened;
  const int err = errno;
  if (err == EACCES || err == EPERM) {
    const bool isPath = chip.rfind("/dev/", 0) == 0;
    fail(PermissionProblem(isPath ? chip : IsChipNode(chip) ? "/dev/" + chip : ""));
  }
  if (err == ENOENT || err == ENODEV || err == ENOTTY || err == 0) {
    fail("no such GPIO chip on this machine (zelpaq-cli ports lists the chips it has, as gpiodetect does)");
  }
  fail("cannot open it: " + Errno(err));
  return nullptr;
}

// Each signal's line, by offset or by name, each line once.
Lines FindLines(gpiod_chip* chip, const std::string& chipName, const GpioLines& wanted,
                const std::function<void(const std::string&)>& fail) {
  const unsigned count = gpiod_chip_num_lines(chip);
  Lines lines{};
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    const GpioLine& want = wanted[i];
    const std::string signal(SignalName(static_cast<Signal>(i)));
    errno = 0;
    if (want.offset >= 0 && static_cast<unsigned>(want.offset) >= count) {
      fail("it has no line " + want.text() + " for " + signal + ": its lines are 0 to " + std::to_string(count - 1) +
           " (gpioinfo " + chipName + " lists them)");
    }
    lines[i] = want.offset >= 0 ? gpiod_chip_get_line(chip, static_cast<unsigned>(want.offset))
                                : gpiod_chip_find_line(chip, want.name.c_str());
    if (lines[i] == nullptr && want.offset < 0 && (errno == ENOENT || errno == 0)) {
      fail("it has no line named '" + want.name + "' for " + signal + " (gpioinfo " + chipName +
           " lists the names of its lines; gpiofind " + want.name + " finds the chip that has it)");
    }
    if (lines[i] == nullptr) fail("cannot read line " + want.text() + " for " + signal + ": " + Errno(errno));
  }
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    for (std::size_t j = i + 1; j < kSignalCount; ++j) {
      if (gpiod_line_offset(lines[i]) != gpiod_line_offset(lines[j])) continue;
      fail(std::string(SignalName(static_cast<Signal>(i))) + " and " + std::string(SignalName(static_cast<Signal>(j))) +
           " are both " + LineText(lines[i]) + "; each signal needs a line of its own");
    }
  }
  return lines;
}

// Why a request was refused: who holds a line of it, as gpioinfo shows it.
std::string RefusalText(Request& request, const std::string& chipName, int err) {
  if (err == EACCES || err == EPERM) return PermissionProblem("/dev/" + chipName);
  for (std::size_t i = 0; i < request.signals().size() && err == EBUSY; ++i) {
    gpiod_line* line = request.line(i);
    if (gpiod_line_update(line) != 0 || !gpiod_line_is_used(line)) continue;
    const char* consumer = gpiod_line_consumer(line);
    const std::string holder = consumer != nullptr && *consumer != '\0'
                                   ? "\"" + std::string(consumer) + "\""
                                   : "the kernel (a driver or a device-tree overlay)";
    const std::string signal(SignalName(request.signals()[i]));
    return LineText(line) + ", wired to " + signal + ", is in use by " + holder + " (gpioinfo " + chipName +
           " shows its holder): end that program or remove the overlay that takes the line, or give " + signal +
           " another line (" + signal + "=N)";
  }
  std::string which;
  for (std::size_t i = 0; i < request.signals().size(); ++i) which += (i ? " and " : "") + LineText(request.line(i));
  return "cannot request " + which + ": " + Errno(err);
}

// The request's output values from the pin levels.
std::array<int, 2> Values(const Request& request, std::uint64_t levels) {
  std::array<int, 2> values{};
  for (std::size_t i = 0; i < request.signals().size(); ++i)
    values[i] = (levels & Bit(request.signals()[i])) != 0 ? 1 : 0;
  return values;
}

}  // namespace

void GpioPort::claim() {
  if (held_) return;
  const auto fail = [this](const std::string& what) { this->fail(what); };
  auto held = std::make_unique<Held>();
  held->chip.reset(OpenChip(address_.chip, fail));
  held->chipName = gpiod_chip_name(held->chip.get());
  const Lines lines = FindLines(held->chip.get(), held->chipName, address_.lines, fail);
  for (Request* request : {&held->inputs, &held->link, &held->control}) {
    for (Signal s : request->signals()) request->add(lines[static_cast<std::size_t>(s)]);
  }
  const std::uint64_t levels = pinMap().PinsFor(dataRegister());
  if (const int err = held->inputs.request(GPIOD_LINE_REQUEST_DIRECTION_INPUT, 0, nullptr)) {
    fail(RefusalText(held->inputs, held->chipName, err));
  }
  const std::array<int, 2> linkValues = Values(held->link, levels);
  openDrain_ = true;
  remark_.clear();
  int err =
      held->link.request(GPIOD_LINE_REQUEST_DIRECTION_OUTPUT, GPIOD_LINE_REQUEST_FLAG_OPEN_DRAIN, linkValues.data());
  if (err != 0 && err != EBUSY && err != EACCES && err != EPERM) {
    // A chip that cannot drive a line open-drain (nor let the kernel stand
    // in by switching it to input for a 1) refuses the flag: push-pull
    // then, which the cable's open-collector stage makes safe.
    const int refusal = err;
    err = held->link.request(GPIOD_LINE_REQUEST_DIRECTION_OUTPUT, 0, linkValues.data());
    if (err == 0) {
      openDrain_ = false;
      remark_ = name() + ": sdata_out and sclk_out are driven push-pull, as the chip refused open-drain (" +
                Errno(refusal) + "): keep an open-collector buffer between each and the pager (docs/WIRING.md)";
    }
  }
  if (err != 0) fail(RefusalText(held->link, held->chipName, err));
  const std::array<int, 2> controlValues = Values(held->control, levels);
  if (const int e = held->control.request(GPIOD_LINE_REQUEST_DIRECTION_OUTPUT, 0, controlValues.data())) {
    fail(RefusalText(held->control, held->chipName, e));
  }
  held->levels = levels;
  held_ = std::move(held);
}

void GpioPort::release() {
  if (!held_) return;
  // Most chips keep a released output at its level, so the pager goes off
  // before the lines are given back.
  const std::uint64_t off = held_->levels & ~(Bit(Signal::Power) | Bit(Signal::Reset));
  held_->control.set(off);
  held_.reset();
  setDataRegister(static_cast<std::uint8_t>(dataRegister() & ~(lines::kPower | lines::kReset)));
}

// Outside claim()/release() a single access takes the lines for itself.
std::uint8_t GpioPort::in(int address) {
  if (address != base() + 1 || held_) return BitBangPort::in(address);
  claim();
  try {
    const std::uint8_t value = BitBangPort::in(address);
    release();
    return value;
  } catch (...) {
    release();
    throw;
  }
}

void GpioPort::out(int address, std::uint8_t value) {
  if (address != base() || held_) return BitBangPort::out(address, value);
  claim();
  try {
    BitBangPort::out(address, value);
    release();
  } catch (...) {
    release();
    throw;
  }
}

// One handle at a time; the pager gets power only once its lines are set,
// and loses it before they change.
void GpioPort::writePins(std::uint64_t levels) {
  Held& held = *held_;
  const std::uint64_t changed = levels ^ held.levels;
  const bool control = (changed & (Bit(Signal::Power) | Bit(Signal::Reset))) != 0;
  const bool link = (changed & (Bit(Signal::SdataOut) | Bit(Signal::SclkOut))) != 0;
  const auto set = [&](Request& request) {
    if (const int err = request.set(levels)) fail("setting its lines failed: " + Errno(err));
  };
  if ((levels & Bit(Signal::Power)) != 0) {
    if (link) set(held.link);
    if (control) set(held.control);
  } else {
    if (control) set(held.control);
    if (link) set(held.link);
  }
  held.levels = levels;
}

std::uint64_t GpioPort::readPins() {
  errno = 0;
  const long long levels = held_->inputs.get();
  if (levels < 0) fail("reading its lines failed: " + Errno(errno != 0 ? errno : EIO));
  return static_cast<std::uint64_t>(levels);
}

}  // namespace zelpaq
