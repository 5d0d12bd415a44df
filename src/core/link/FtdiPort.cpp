// SPDX-License-Identifier: GPL-3.0-or-later
// Every libftdi call of the program. The tests link a simulated chip in its
// place (tests/ftdisim), built against the same header.
#include "link/FtdiPort.h"

#include <ftdi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "link/Hex.h"
#include "link/Lines.h"

namespace zelpaq {
namespace {

// What the link needs of each chip. All of them run in synchronous bit-bang
// mode: each byte written is put on the pins for one period of the chip's
// sample clock, and the pins are read at the same instants (just before each
// byte goes out), so the chip, not the host, times every phase.
//
// FT232H and FT2232H too, though they have MPSSE: its GPIO commands
// (SET_BITS_LOW, GET_BITS_LOW) run as fast as they are fed, with no pause
// between them, and the only way MPSSE times a wait is to clock bits out on
// TCK, which is ADBUS0, the power line of the default wiring. Synchronous
// bit-bang paces the samples with no pin to spare and is one model for every
// chip.
//
// FIFO sizes from the data sheets, seen from the host (to the chip, from the
// chip). Rates: on full-speed chips a window of samples in flight several USB
// round trips long inside the FT232R's 128-byte return FIFO, so that at the
// host's normal pace the chip never runs dry (that only makes a phase
// longer, but the measurement of its clock must not see it): 20 kS/s, and
// 30 kS/s asked of the FT232R, whose clock runs faster than asked (its 120
// samples in flight still last three round trips) and whose answers, seen a
// packet late, cost least there; 200 kS/s on high-speed chips cuts each
// phase into 200 samples or more.
// Tolerance: the chip's own clock beyond what is measured. Frame: how far
// apart two packets' trips over USB may differ (a frame at full speed, a
// microframe at high speed).
struct Chip {
  const char* name;
  int toChip;
  int fromChip;
  int rate;  // 0: no synchronous bit-bang
  double tolerance;
  Nanos frame = std::chrono::milliseconds(1);
};

Chip ChipOf(int type) {
  switch (type) {
    case TYPE_AM:
      return {"FT8U232AM", 128, 128, 0, 0};
    case TYPE_BM:
      return {"FT232BM", 128, 384, 0, 0};
    case TYPE_2232C:
      return {"FT2232C/D", 128, 384, 20'000, 0.005};
    case TYPE_R:
      // The FT232R's bit-bang clock does not run at the rate set (its errata
      // note, TN_120; users find the samples off the nominal 16 x baud rate
      // of the bit-bang application note, and libftdi multiplies the rate it
      // is given by 4 on top). Nothing here relies on the nominal figure:
      // claim() measures the real period (calibrate). What is relied on is
      // that the period, whatever it is, is steady from one sample to the
      // next to within 2%, which covers the internal oscillator's drift.
      return {"FT232R", 256, 128, 30'000, 0.02};
    case TYPE_2232H:
      return {"FT2232H", 4096, 4096, 200'000, 0.002, std::chrono::microseconds(125)};
    case TYPE_4232H:
      return {"FT4232H", 2048, 2048, 200'000, 0.002, std::chrono::microseconds(125)};
    case TYPE_232H:
      return {"FT232H", 1024, 1024, 200'000, 0.002, std::chrono::microseconds(125)};
    case TYPE_230X:
      return {"FT-X", 512, 512, 20'000, 0.01};
    default:
      return {"unknown FTDI chip", 128, 128, 0, 0};
  }
}

// The chip sends what it has read back at the latest this long after the
// first byte of a packet, the shortest it allows.
constexpr std::chrono::milliseconds kLatencyTimer{1};

constexpr const char* kRuleHelp =
    "the udev rule that the zelpaq package installs (/usr/lib/udev/rules.d/70-zelpaq-ftdi.rules) gives the user at the "
    "seat access; without the package add the same rule by hand (see the README), then unplug the adapter and plug it "
    "in again";

std::string Hex4(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(value) & 0xFFFF);
  return text;
}

// Set before main by a simulated library, never changed after.
FtdiClockUser gSimulationClock = nullptr;

// Closes libftdi's context on every way out.
struct Context {
  ftdi_context* ftdi = ftdi_new();
  ~Context() {
    if (ftdi != nullptr) ftdi_free(ftdi);
  }
};

}  // namespace

PinMap DefaultFtdiPins() { return PinMap{{0, 1, 2, 3, 4, 5}}; }

std::optional<int> FtdiPinNumber(std::string_view name) {
  if (name.size() == 2 && (name[0] == 'D' || name[0] == 'd') && name[1] >= '0' && name[1] <= '7') return name[1] - '0';
  return std::nullopt;
}

std::string FtdiPinName(int pin) { return "D" + std::to_string(pin); }

std::string FtdiAdapter::portName() const {
  if (!serial.empty()) return "ftdi:" + serial;
  return "ftdi:" + Hex4(vid) + ":" + Hex4(pid) + ":" + std::to_string(index);
}

void SimulateFtdiLibrary(FtdiClockUser useClock) { gSimulationClock = useClock; }

bool FtdiLibraryIsSimulated() { return gSimulationClock != nullptr; }

std::vector<FtdiAdapter> ListFtdiAdapters() {
  std::vector<FtdiAdapter> adapters;
  Context context;
  if (context.ftdi == nullptr) return adapters;
  for (int pid : kFtdiProducts) {
    ftdi_device_list* list = nullptr;
    if (ftdi_usb_find_all(context.ftdi, &list, kFtdiVendor, pid) < 0) continue;
    int index = 0;
    for (ftdi_device_list* d = list; d != nullptr; d = d->next, ++index) {
      char maker[128] = "";
      char description[128] = "";
      char serial[128] = "";
      FtdiAdapter adapter;
      adapter.vid = kFtdiVendor;
      adapter.pid = pid;
      adapter.index = index;
      const int r = ftdi_usb_get_strings(context.ftdi, d->dev, maker, sizeof maker, description, sizeof description,
                                         serial, sizeof serial);
      if (r == 0) {
        adapter.description = description;
        adapter.serial = serial;
        adapter.usable = true;
      } else if (r == -4) {
        adapter.problem = std::string("permission denied: ") + kRuleHelp;
      } else {
        adapter.problem = std::string("cannot read its name: ") + ftdi_get_error_string(context.ftdi);
      }
      adapters.push_back(std::move(adapter));
    }
    ftdi_list_free(&list);
  }
  return adapters;
}

// The samples of one stream: planned, sent and read back. back[i] holds the
// pins as they were just before sample i went out. Samples an earlier stream
// left in flight (Tail) come back first and are passed over.
struct FtdiPort::Stream {
  explicit Stream(FtdiPort& owner) : port(owner), earlier(owner.tail_.unread) { owner.tail_.unread = 0; }
  // What is still in flight when the stream ends is left to the next one.
  ~Stream() {
    port.tail_.unread = earlier + sent - back.size();
    port.tail_.at = port.clock_.now();
    port.tail_.playout =
        static_cast<std::int64_t>(port.tail_.unread) * (2 * port.period_ - port.shortest_) + port.frame_;
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  FtdiPort& port;
  std::size_t earlier;  // samples of earlier streams still to come back
  std::vector<std::uint8_t> out{};
  std::vector<std::uint8_t> regs{};  // the data register each sample shows
  std::size_t sent = 0;
  std::vector<std::uint8_t> back{};
  std::vector<std::pair<std::size_t, Nanos>> arrivals{};  // samples read back so far, and when
  Nanos progressAt = port.clock_.now();                   // when the last sample came back

  void push(std::uint8_t reg) {
    out.push_back(static_cast<std::uint8_t>(port.pinMap().PinsFor(reg)));
    regs.push_back(reg);
  }
  // Fills with the register's present value up to (not including) `index`.
  void holdTo(std::size_t index) {
    while (out.size() < index) push(regs.empty() ? port.dataRegister() : regs.back());
  }
  std::size_t inFlight() const { return earlier + sent - back.size(); }
  // Sends what the window allows, never more than `most` in flight (never
  // more than both FIFOs hold, so the chip neither stalls nor drops one).
  void send(std::size_t most) {
    most = std::min(most, static_cast<std::size_t>(port.window_));
    if (sent >= out.size() || inFlight() >= most) return;
    const int n = static_cast<int>(std::min(most - inFlight(), out.size() - sent));
    const int written = ftdi_write_data(port.ftdi_, out.data() + sent, n);
    if (written < 0) port.fail(std::string("writing to it failed: ") + ftdi_get_error_string(port.ftdi_));
    sent += static_cast<std::size_t>(written);
    port.lastPins_ = out[sent - 1];
  }
  // Reads what has come back, waiting for the next packet when none has.
  void receive() {
    if (inFlight() == 0) return;
    std::vector<std::uint8_t> buffer(inFlight());
    const int got = ftdi_read_data(port.ftdi_, buffer.data(), static_cast<int>(buffer.size()));
    if (got < 0) port.fail(std::string("reading from it failed: ") + ftdi_get_error_string(port.ftdi_));
    if (got == 0) {
      if (port.clock_.now() - progressAt > std::chrono::seconds(1)) {
        port.fail("it stopped answering; unplug it and plug it in again");
      }
      return;
    }
    progressAt = port.clock_.now();
    const std::size_t passed = std::min(earlier, static_cast<std::size_t>(got));
    earlier -= passed;
    if (static_cast<std::size_t>(got) == passed) return;
    back.insert(back.end(), buffer.begin() + static_cast<std::ptrdiff_t>(passed), buffer.begin() + got);
    arrivals.emplace_back(back.size(), port.clock_.now());
  }
  void pump(std::size_t most = std::numeric_limits<std::size_t>::max()) {
    send(most);
    receive();
  }
  // Until every sample sent has come back: then the last one is on the pins.
  void drain() {
    out.resize(sent);
    regs.resize(sent);
    while (inFlight() > 0) receive();
  }
  // When sample i went out, on the link's clock: counted back from the read
  // that brought it, or on from the last read for one still to come back.
  Nanos timeOf(std::size_t i) const {
    for (const auto& [count, at] : arrivals) {
      if (count > i) return at - static_cast<std::int64_t>(count - 1 - i) * port.period_;
    }
    if (arrivals.empty()) return port.clock_.now();
    const auto& [count, at] = arrivals.back();
    return at + static_cast<std::int64_t>(i + 1 - count) * port.period_;
  }
  std::uint8_t status(std::size_t i) const {
    return static_cast<std::uint8_t>(BitBangPort::kStatusRest | port.pinMap().StatusBitsFrom(back[i]));
  }
};

// Samples to hold the lines for before the next change, after a stream that
// returned before its last samples were on the pins. The caller may have
// waited since (a pause between two bytes, timed on its own clock from the
// return), and that wait must be on the wire whole: held on after the tail
// if the chip is still playing it, or counted from when the tail ended if it
// ran out first, whichever of the two is shorter suffices.
std::size_t FtdiPort::tailHold() {
  if (tail_.unread == 0 || shortest_ <= Nanos(0)) return 0;
  const Nanos waited = std::min(clock_.now() - tail_.at, tail_.playout);
  return static_cast<std::size_t>((std::max<std::int64_t>(waited.count(), 0) + shortest_.count() - 1) /
                                  shortest_.count());
}

FtdiPort::FtdiPort(FtdiAddress address, PinMap pins, int base, Clock& clock)
    : BitBangPort(base, pins), address_(std::move(address)), clock_(clock) {}

FtdiPort::~FtdiPort() { release(); }

std::string FtdiPort::describe() const {
  if (!opened_.empty()) return opened_;
  if (!address_.serial.empty()) return "ftdi:" + address_.serial;
  if (address_.vid >= 0) {
    return "ftdi:" + Hex4(address_.vid) + ":" + Hex4(address_.pid) + ":" + std::to_string(address_.index);
  }
  return "ftdi";
}

std::string FtdiPort::name() const { return "FTDI adapter " + describe(); }

void FtdiPort::fail(const std::string& what) const { throw PortError("FTDI adapter " + describe() + ": " + what); }

void FtdiPort::open() {
  ftdi_ = ftdi_new();
  if (ftdi_ == nullptr) throw PortError("FTDI adapters cannot be used: libftdi could not start USB access");
  // The kernel's serial driver (ftdi_sio) is detached while the adapter is
  // open and attached again when it is closed (libftdi 1.5: libusb's
  // auto-detach on the interface), so /dev/ttyUSBn comes back afterwards.
  ftdi_->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
  ftdi_set_interface(ftdi_, INTERFACE_A);  // channel A of a dual chip; the only one of the others
  int r = -3;
  if (address_.vid >= 0) {
    r = ftdi_usb_open_desc_index(ftdi_, address_.vid, address_.pid, nullptr,
                                 address_.serial.empty() ? nullptr : address_.serial.c_str(),
                                 static_cast<unsigned>(address_.index));
  } else if (!address_.serial.empty()) {
    for (int pid : kFtdiProducts) {
      r = ftdi_usb_open_desc_index(ftdi_, kFtdiVendor, pid, nullptr, address_.serial.c_str(), 0);
      if (r != -3) break;
    }
  } else {
    const std::vector<FtdiAdapter> adapters = ListFtdiAdapters();
    if (adapters.size() != 1) {
      ftdi_free(ftdi_);
      ftdi_ = nullptr;
      if (adapters.empty())
        throw PortError("no FTDI adapter is attached (zelpaq-cli ports lists the adapters it finds)");
      std::string names;
      for (const FtdiAdapter& a : adapters) names += (names.empty() ? "" : ", ") + a.portName();
      throw PortError("port 'ftdi' means the only FTDI adapter attached, and there are " +
                      std::to_string(adapters.size()) + ": " + names + "; name one of them");
    }
    const FtdiAdapter& only = adapters.front();
    r = ftdi_usb_open_desc_index(ftdi_, only.vid, only.pid, nullptr, nullptr, static_cast<unsigned>(only.index));
  }
  if (r == 0) return;
  const std::string reason = ftdi_get_error_string(ftdi_);
  ftdi_free(ftdi_);
  ftdi_ = nullptr;
  if (r == -3 && reason.find("not found") != std::string::npos) {
    fail("no such adapter is attached (zelpaq-cli ports lists the adapters it finds)");
  }
  if (r == -4 || r == -8) fail(std::string("permission denied: ") + kRuleHelp);
  if (r == -3 || r == -5 || r == -11) {
    fail("it is in use by another program (a serial terminal, another zelpaq, ...): end that program first");
  }
  fail("cannot open it: " + reason);
}

// Synchronous bit-bang with every pin an input first: the byte written then
// sets the output latch without reaching a pin, so when the outputs are
// switched on they show the data register at once, never a stale latch.
void FtdiPort::configure() {
  const Chip chip = ChipOf(ftdi_->type);
  chip_ = chip.name;
  opened_ = describe() + " (" + chip_ + ")";
  if (chip.rate == 0) {
    fail("an " + chip_ +
         " has no synchronous bit-bang mode, which the link needs to time its lines; use an FT232R, "
         "FT231X or other FT-X, FT232H or FT2232H adapter");
  }
  if (rate_ == 0) rate_ = chip.rate;
  // In flight at most what both FIFOs hold, and about 5 ms of samples: a
  // host late by less than that never lets the chip run dry mid-byte, and a
  // stop ends the stream soon.
  window_ = std::min(std::min(chip.toChip, chip.fromChip) - 8, std::max(64, rate_ * 5 / 1000));
  tolerance_ = chip.tolerance;
  frame_ = chip.frame;
  if (ftdi_set_bitmode(ftdi_, 0x00, BITMODE_SYNCBB) < 0) {
    fail(std::string("it does not take synchronous bit-bang mode: ") + ftdi_get_error_string(ftdi_));
  }
  if (ftdi_set_latency_timer(ftdi_, static_cast<unsigned char>(kLatencyTimer.count())) < 0)
    fail(std::string("cannot set its latency timer: ") + ftdi_get_error_string(ftdi_));
  if (ftdi_set_baudrate(ftdi_, rate_) < 0)
    fail(std::string("cannot set its sample rate: ") + ftdi_get_error_string(ftdi_));
  writePins(pinMap().PinsFor(dataRegister()));
  if (ftdi_set_bitmode(ftdi_, static_cast<unsigned char>(pinMap().OutputPins()), BITMODE_SYNCBB) < 0) {
    fail(std::string("it does not take synchronous bit-bang mode: ") + ftdi_get_error_string(ftdi_));
  }
}

namespace {

// A run of packets that came in rhythm, each after one that did too: the
// chip was fed all along, and the time between its ends is the samples'.
struct Stretch {
  Nanos span{0};
  std::size_t samples = 0;
  Nanos stall{0};  // the thread's waits for a CPU within it
};

// The stretches of a look: `packets` arrivals (samples read back so far, and
// when), the thread's wait for a CPU at each; adds to `late` everything that
// disturbed the look.
std::vector<Stretch> StretchesInRhythm(const std::vector<std::pair<std::size_t, Nanos>>& arrivals,
                                       const std::vector<std::optional<Nanos>>& waited, std::size_t packets,
                                       Nanos rhythm, Nanos& late) {
  std::vector<Stretch> stretches;
  bool inRhythm = true;  // the packet before came in rhythm
  bool counting = false;
  for (std::size_t i = 1; i < packets; ++i) {
    const Nanos gap = arrivals[i].second - arrivals[i - 1].second;
    const Nanos cpu = waited[i] && waited[i - 1] ? *waited[i] - *waited[i - 1] : Nanos(0);
    const bool usable = inRhythm && gap <= rhythm;
    inRhythm = gap <= rhythm;
    late += (usable || inRhythm) ? cpu : gap - rhythm;
    if (!usable) {
      counting = false;
      continue;
    }
    if (!counting) stretches.emplace_back();
    counting = true;
    stretches.back().span += gap;
    stretches.back().samples += arrivals[i].first - arrivals[i - 1].first;
    stretches.back().stall += cpu;
  }
  return stretches;
}

// The period the stretches show and the shortest one to count on, 0 where
// they cover less than `enough`. Each stretch's ends (`ends` and a sample)
// cost the same, whichever are taken: the longest first, as many as make the
// period counted on longest.
std::pair<double, Nanos> Longest(std::vector<Stretch> stretches, Nanos enough, Nanos ends, double tolerance) {
  std::sort(stretches.begin(), stretches.end(), [](const Stretch& a, const Stretch& b) { return a.span > b.span; });
  Stretch sum;
  double period = 0;
  Nanos shortest{0};
  for (std::size_t k = 0; k < stretches.size(); ++k) {
    sum.span += stretches[k].span;
    sum.samples += stretches[k].samples;
    sum.stall += stretches[k].stall;
    if (sum.span < enough) continue;
    const double p = static_cast<double>(sum.span.count()) / static_cast<double>(sum.samples);
    const double margin = tolerance + (static_cast<double>(k + 1) * (static_cast<double>(ends.count()) + p) +
                                       static_cast<double>(sum.stall.count())) /
                                          static_cast<double>(sum.span.count());
    const auto candidate = Nanos(static_cast<std::int64_t>(p * (1 - margin)));
    if (candidate > shortest) {
      shortest = candidate;
      period = p;
    }
  }
  return {period, shortest};
}

}  // namespace

// The sample period is measured, not taken from the data sheet (see ChipOf):
// one stream of samples that changes no line, 150 ms at the rate asked, read
// back as it comes. Each packet read back mid-stream left the chip when its
// latency timer ran out, just after its last sample, so between two packets
// the chip took a known number of samples in a time the host saw, with the
// same USB delay at both ends up to a frame and a sample. What the host's
// load did can only lengthen what is measured (a packet seen late, the chip
// run dry for want of samples), and it shows: packets further apart than the
// latency timer and a frame make them (a virtual machine's host may take the
// CPU away without the thread seeing it wait), or the thread's own wait for
// a CPU. The period is measured over the stretches between packets that came
// in rhythm, each after one that did too, so that a stall costs only the
// stretch it fell in; the margin counted off it covers each stretch's ends,
// the chip's own clock, and every wait for a CPU the thread saw within them.
// On a busy host the stream is measured again, up to five times, and the
// best of them counts. A chip that runs at less than a quarter of the rate
// planned, or more than half again as fast (then its samples in flight last
// too short a time to keep it fed, and a chip run dry unseen would make the
// period look longer than it is), is asked again at the rate that makes it
// run at the planned one, up to three times: a clock measured on a chip run
// dry reads slow, so one step may fall short.
void FtdiPort::calibrate() {
  constexpr int kLooks = 5;
  constexpr Nanos kQuiet = std::chrono::microseconds(100);   // a look this undisturbed needs no other
  constexpr Nanos kWakeUp = std::chrono::microseconds(100);  // from a packet's arrival to the read's return
  const Nanos rhythm = kLatencyTimer + frame_ + kWakeUp;
  const double planned = 1e9 / rate_;
  const auto fair = [planned](double period) { return period > planned / 1.5 && period < planned * 4; };
  for (int attempt = 0; attempt < 4; ++attempt) {
    const std::size_t samples = static_cast<std::size_t>(rate_) * 3 / 20;
    double measured = 0;
    for (int look = 0; look < kLooks; ++look) {
      Stream s{*this};
      s.holdTo(samples);
      std::vector<std::optional<Nanos>> waited;  // the thread's wait for a CPU at each packet
      const Nanos start = clock_.now();
      while (s.back.size() < samples) {
        s.pump();
        if (waited.size() < s.arrivals.size()) waited.resize(s.arrivals.size(), clock_.waitedForCpu());
      }
      // The last packet, after the stream's end, is passed over.
      const std::size_t packets = s.arrivals.size() - 1;
      if (s.arrivals.size() < 3 || s.arrivals[packets - 1].first <= s.arrivals.front().first) break;
      const auto [firstCount, firstAt] = s.arrivals.front();
      const auto [lastCount, lastAt] = s.arrivals[packets - 1];
      measured = static_cast<double>((lastAt - firstAt).count()) / static_cast<double>(lastCount - firstCount);
      if (!fair(measured)) break;
      Nanos late{0};  // everything that disturbed the look
      const auto enough = Nanos(static_cast<std::int64_t>(measured * static_cast<double>(samples) / 4));
      const auto [period, shortest] =
          Longest(StretchesInRhythm(s.arrivals, waited, packets, rhythm, late), enough, frame_ + kWakeUp, tolerance_);
      if (shortest <= Nanos(0)) continue;  // too little of the look in rhythm
      // The round trip: from the first write to the first packet back, less
      // the samples that packet held.
      const Nanos trip = std::max(
          Nanos(0), firstAt - start - static_cast<std::int64_t>(firstCount) * Nanos(static_cast<std::int64_t>(period)));
      if (shortest > shortest_) {
        period_ = Nanos(static_cast<std::int64_t>(period));
        shortest_ = shortest;
        // While waiting for an answer: the samples of a round trip and of
        // the latency timer in flight, so the chip just never runs dry.
        const Nanos lead = trip + kLatencyTimer;
        lead_ = std::clamp<std::size_t>(static_cast<std::size_t>(lead / shortest_) + 1, 8,
                                        static_cast<std::size_t>(window_));
      }
      if (late < kQuiet) break;
    }
    if (shortest_ > Nanos(0)) return;
    if (fair(measured)) {
      fail("this machine was too busy to measure the adapter's sample clock; try again when it is less loaded");
    }
    if (measured <= 0) break;
    rate_ = static_cast<int>(std::lround(rate_ * measured / planned));
    if (rate_ <= 0 || ftdi_set_baudrate(ftdi_, rate_) < 0) break;
  }
  period_ = Nanos(0);
  fail("its bit-bang sample clock does not keep to any rate it is given, so it cannot time the link");
}

void FtdiPort::claim() {
  if (ftdi_ != nullptr) return;
  if (gSimulationClock != nullptr) gSimulationClock(clock_);
  open();
  try {
    configure();
    if (period_ == Nanos(0)) calibrate();
  } catch (...) {
    release();
    throw;
  }
}

void FtdiPort::release() {
  if (ftdi_ == nullptr) return;
  try {
    Stream{*this}.drain();  // the lines as the link left them, on the pins
  } catch (const PortError&) {
    // Closed all the same: the adapter is gone or stuck.
  }
  tail_ = {};
  // The chip stays in bit-bang mode with the lines as the link left them:
  // back in its UART mode TXD (D0, the power line of the default wiring)
  // would go high. The kernel driver changes no pin until a program opens
  // /dev/ttyUSBn.
  ftdi_usb_close(ftdi_);
  ftdi_free(ftdi_);
  ftdi_ = nullptr;
}

template <typename Access>
auto FtdiPort::oneOff(Access access) {
  const bool once = ftdi_ == nullptr;
  if (once) claim();
  try {
    auto result = access();
    if (once) release();
    return result;
  } catch (...) {
    if (once) release();
    throw;
  }
}

std::uint8_t FtdiPort::in(int address) {
  if (address != base() + 1) return BitBangPort::in(address);
  return oneOff([&] { return BitBangPort::in(address); });
}

void FtdiPort::out(int address, std::uint8_t value) {
  if (address != base()) return BitBangPort::out(address, value);
  oneOff([&] {
    BitBangPort::out(address, value);
    return 0;
  });
}

// One sample, after the hold a stream's tail asks for, and its echo: once
// that is read back the pins show it.
void FtdiPort::writePins(std::uint64_t levels) {
  const std::size_t hold = tailHold();
  Stream s{*this};
  s.out.assign(hold, lastPins_);
  s.regs.assign(hold, dataRegister());
  s.out.push_back(static_cast<std::uint8_t>(levels));
  s.regs.push_back(dataRegister());
  while (s.sent < s.out.size()) s.pump();
  s.drain();
}

std::uint64_t FtdiPort::readPins() {
  Stream{*this}.drain();  // a stream's tail on the pins first
  unsigned char pins = 0;
  if (ftdi_read_pins(ftdi_, &pins) < 0) fail(std::string("reading its pins failed: ") + ftdi_get_error_string(ftdi_));
  return pins;
}

// Holds the request, a lead of samples in flight, and reads them back from
// `first` on until one shows Sclk high: that sample, or none when the
// time-out passed first (the pins looked at at least once) or a stop came.
std::optional<std::size_t> FtdiPort::awaitAnswer(Stream& s, std::size_t first, Nanos deadline, const Stop* cancel) {
  for (std::size_t looked = first;;) {
    s.holdTo(s.sent + lead_);
    s.pump(lead_);
    for (; looked < s.back.size(); ++looked) {
      if ((s.status(looked) & lines::kSclk) != 0) return looked;
    }
    if ((cancel != nullptr && cancel->immediate()) || (looked > first && clock_.now() >= deadline)) return std::nullopt;
  }
}

// The byte's steps (ByteTransfer.h) as one stream of samples. A wait point is
// the next line change at least N samples after the last one, N the phase
// over the shortest sample period, so no phase is shorter than nominal; the
// answer wait keeps a lead of samples holding the request in flight (enough
// to cover a USB round trip and the chip's latency timer, and no more, since
// every sample sent before the answer is seen delays the first phase's end)
// and reads them back until one shows Sclk high, and the phase after it is
// counted from that sample; each bit is the sample read just after the
// rising edge (the pins one period after it). The transfer returns once its
// last sample is sent and what its result needs has come back (a received
// byte's eight bits): the closing wait plays out while the caller goes on,
// and the next stream follows it on the pins (tailHold).
std::optional<TransferResult> FtdiPort::transfer(int port, const ByteTransfer& t, const Stop* cancel) {
  if (ftdi_ == nullptr || period_ == Nanos(0) || port != base()) return std::nullopt;
  const auto stopped = [cancel] { return cancel != nullptr && cancel->immediate(); };
  const auto phase = static_cast<std::size_t>(
      std::max<std::int64_t>(1, (t.phase.count() + shortest_.count() - 1) / shortest_.count()));
  // The request reaches the pins only after an earlier stream's tail.
  const Nanos ahead = tail_.unread > 0 ? std::max(Nanos(0), tail_.playout - (clock_.now() - tail_.at)) : Nanos(0);
  const std::size_t hold = tailHold();
  Stream s{*this};
  TransferResult result;
  struct Mark {
    std::size_t index;
    bool write;
  };
  std::vector<Mark> marks;
  std::uint8_t reg = dataRegister();
  const auto finish = [&](int value) {
    setDataRegister(s.regs.empty() ? reg : s.regs.back());
    result.result = value;
    for (const Mark& m : marks) {
      if (m.index >= s.sent) continue;
      result.accesses.push_back({s.timeOf(m.index), m.write, m.write ? s.regs[m.index] : s.status(m.index)});
    }
    return result;
  };
  s.holdTo(hold);
  std::size_t next = hold;    // the first sample not yet planned
  std::size_t anchor = hold;  // the last line change (or the answer) the next wait counts from
  std::size_t waitTo = 0;     // no line change before this sample
  std::vector<std::size_t> bits;
  bool waited = false;
  for (const TransferStep& step : t.steps) {
    switch (step.kind) {
      case TransferStep::Kind::Or:
      case TransferStep::Kind::And: {
        reg = step.kind == TransferStep::Kind::Or ? static_cast<std::uint8_t>(reg | step.mask)
                                                  : static_cast<std::uint8_t>(reg & step.mask);
        const std::size_t at = std::max(next, waitTo);
        s.holdTo(at);
        s.push(reg);
        marks.push_back({at, true});
        next = at + 1;
        anchor = at;
        waited = false;
        break;
      }
      case TransferStep::Kind::Wait:
        waitTo = anchor + phase;
        anchor = waitTo;
        waited = true;
        break;
      case TransferStep::Kind::SampleSdata:
        bits.push_back(next);
        marks.push_back({next, false});
        break;
      case TransferStep::Kind::AwaitSclkHigh: {
        const Nanos deadline = clock_.now() + ahead + UnitsToNanos(std::max(t.timeoutUnits, 0));
        const std::size_t first = next;  // the first look: the pins after the request has held one period
        const std::optional<std::size_t> answer = awaitAnswer(s, first, deadline, cancel);
        if (!answer) {
          marks.push_back({first, false});
          s.drain();
          return finish(-1);
        }
        marks.push_back({first, false});
        if (*answer != first) marks.push_back({*answer, false});
        // Samples planned but not sent yet only held the request: they go,
        // and the rest is planned from the first sample still free.
        s.out.resize(s.sent);
        s.regs.resize(s.sent);
        next = s.sent;
        anchor = *answer;
        waitTo = 0;
        break;
      }
    }
  }
  // A closing wait holds the lines to its end: the sample after it.
  std::size_t end = next;
  if (waited) end = std::max(end, waitTo + 1);
  for (std::size_t b : bits) end = std::max(end, b + 1);
  s.holdTo(end);
  const std::size_t needed = bits.empty() ? 0 : bits.back() + 1;
  const auto done = [&] { return s.sent == s.out.size() && s.back.size() >= needed; };
  while (!done()) {
    if (stopped()) {
      s.drain();
      return finish(-1);
    }
    s.send(std::numeric_limits<std::size_t>::max());
    if (!done()) s.receive();
  }
  if (!t.send) {
    int value = 0;
    for (std::size_t b : bits) value = (value << 1) | ((s.status(b) & lines::kSdata) != 0 ? 1 : 0);
    return finish(value);
  }
  return finish(0);
}

}  // namespace zelpaq
