// SPDX-License-Identifier: GPL-3.0-or-later
// A pager operation on the bench: the protocol, the wire model and the port on
// the virtual clock, with a host, a tone and a port that record what happened.
// Built on the link's test doubles (link_test_support.h).
#pragma once

#include <functional>
#include <ostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/PagerImage.h"
#include "link/Clock.h"
#include "link/LPort.h"
#include "ops/OperationHost.h"
#include "ops/PagerOperations.h"
#include "ops/StatusMessages.h"
#include "virtual/ProgrammingProtocol.h"
#include "virtual/VirtualPager.h"
#include "virtual/VirtualPort.h"
#include "link_test_support.h"

namespace zelpaq {
// A status as GoogleTest shows it in a failure.
inline void PrintTo(StatusIndex status, std::ostream* os) {
  *os << static_cast<int>(status) << " (" << StatusText(status) << ")";
}
}  // namespace zelpaq

namespace zelpaq::test {

class RecordingHost final : public OperationHost {
 public:
  struct Status {
    std::string text;
    int progress;  // where the bar stood when the text went up
    Nanos at;
  };

  explicit RecordingHost(Clock& clock) : clock_(clock) {}

  void ProgressReset(int maximum) override {
    maximum_ = maximum;
    progress_ = 0;
    ++resets_;
    resetTimes_.push_back(clock_.now());
    resetPumps_.push_back(pumps_);
  }
  void ProgressStep() override {
    ++progress_;
    stepTimes_.push_back(clock_.now());
    if (throwAtStep_ && progress_ == *throwAtStep_) throw std::runtime_error("host gave up");
  }
  void ShowStatus(const char* text) override { statuses_.push_back({text, progress_, clock_.now()}); }
  void Pump() override { ++pumps_; }

  int maximum() const { return maximum_; }
  int progress() const { return progress_; }
  int resets() const { return resets_; }
  int pumps() const { return pumps_; }
  const std::vector<Status>& statuses() const { return statuses_; }
  const std::vector<Nanos>& stepTimes() const { return stepTimes_; }
  const std::vector<Nanos>& resetTimes() const { return resetTimes_; }
  const std::vector<int>& resetPumps() const { return resetPumps_; }  // pumps before each reset
  std::string lastStatus() const { return statuses_.empty() ? "" : statuses_.back().text; }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& s : statuses_) out.push_back(s.text);
    return out;
  }
  void throwAtStep(int step) { throwAtStep_ = step; }

 private:
  Clock& clock_;
  int maximum_ = -1;
  int progress_ = 0;
  int resets_ = 0;
  int pumps_ = 0;
  std::vector<Status> statuses_;
  std::vector<Nanos> stepTimes_;
  std::vector<Nanos> resetTimes_;
  std::vector<int> resetPumps_;
  std::optional<int> throwAtStep_;
};

// Passes every byte through and keeps a copy of each direction.
class RecordingProtocol final : public PagerProtocol {
 public:
  explicit RecordingProtocol(PagerProtocol& inner) : inner_(inner) {}
  void powerUp() override { inner_.powerUp(); }
  void powerDown() override { inner_.powerDown(); }
  bool expectsByteFromPc() override { return inner_.expectsByteFromPc(); }
  void byteFromPc(std::uint8_t value) override {
    fromPc.push_back(value);
    inner_.byteFromPc(value);
  }
  std::uint8_t byteToPc() override {
    const std::uint8_t value = inner_.byteToPc();
    toPc.push_back(value);
    return value;
  }
  bool answersRequest() override { return !deaf && inner_.answersRequest(); }
  int phaseUnits() override { return inner_.phaseUnits(); }
  int phaseUnitsOf(std::uint8_t value) override { return inner_.phaseUnitsOf(value); }

  std::vector<std::uint8_t> fromPc;
  std::vector<std::uint8_t> toPc;
  bool deaf = false;  // answers no byte request, as a pager taken off the cable mid-session

 private:
  PagerProtocol& inner_;
};

// Counts claims and releases; can refuse the claim like a missing device.
// `onOut` sees each register write once it has happened, `onIn` each read.
class CountingPort final : public PortIo {
 public:
  explicit CountingPort(VirtualPort& inner) : inner_(inner) {}
  void claim() override {
    if (refuse) throw PortError("/dev/parport7: no such device");
    ++claims;
    held = true;
  }
  void release() override {
    ++releases;
    held = false;
  }
  std::uint8_t in(int address) override {
    const std::uint8_t value = inner_.in(address);
    if (onIn) onIn(address, value);
    return value;
  }
  void out(int address, std::uint8_t value) override {
    inner_.out(address, value);
    if (onOut) onOut(address, value);
  }
  std::string name() const override { return inner_.name(); }

  std::function<void(int address, std::uint8_t value)> onOut;
  std::function<void(int address, std::uint8_t value)> onIn;
  bool refuse = false;
  bool held = false;
  int claims = 0;
  int releases = 0;

 private:
  VirtualPort& inner_;
};

constexpr int kL = static_cast<int>(kImageSize);
inline const PasswordBcd kPassword = PackPasswordBcd("9174");

// Everything one test needs, wired together on the virtual clock.
struct Bench {
  explicit Bench(ProtocolConfig config = {}, WireFaults faults = {}, PagerImage memory = NewImage(),
                 WireTiming timing = {})
      : protocol(memory, config),
        recorder(protocol),
        pager(recorder, timing, faults),
        port(pager, clock, kBase),
        io(port),
        tone(clock),
        lport(io, clock, tone, &cancel),
        host(clock),
        ops(lport, host) {}

  // Each keeps how the operation ended in `last`.
  bool read() { return (last = ops.ReadPager(kBase, kPassword.data(), kL)).ok; }
  bool write(const PagerImage& image) { return (last = ops.WritePager(kBase, kPassword.data(), image.data(), kL)).ok; }
  bool pass(const PagerImage& image) {
    return (last = ops.RepeatWritePager(kBase, kPassword.data(), image.data(), kL)).ok;
  }
  // Idle, pager off, and the port given back.
  bool portLeftIdle() const {
    return port.dataRegister() == lines::kIdle && (port.controlRegister() & 0x10) == 0 && !io.held &&
           io.claims == io.releases && !pager.powered();
  }

  VirtualClock clock;
  Stop cancel;
  ProgrammingProtocol protocol;
  RecordingProtocol recorder;
  VirtualPager pager;
  VirtualPort port;
  CountingPort io;
  RecordingTone tone;
  LPort lport;
  RecordingHost host;
  PagerOperations ops;
  OperationResult last;
};

// The bytes as the pager should see them: block of L bytes and its checksum.
inline std::vector<std::uint8_t> BlockOf(const PagerImage& image) {
  std::vector<std::uint8_t> block(image.begin(), image.end());
  const std::uint16_t sum = Checksum(image.data(), image.size());
  block.push_back(static_cast<std::uint8_t>(sum));
  block.push_back(static_cast<std::uint8_t>(sum >> 8));
  return block;
}

inline std::string Text(StatusIndex status) { return StatusText(status); }

// An image unlike File > New's, every byte different from its neighbours and
// the two checksum bytes different, so that swaps and shifts show.
inline PagerImage DistinctImage() {
  PagerImage image{};
  for (std::size_t i = 0; i < kImageSize; ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return image;
}

}  // namespace zelpaq::test
