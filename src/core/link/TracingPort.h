// A PortIo decorator that records the link's lines as a Value Change Dump,
// for a logic-analyser view (PulseView, GTKWave, sigrok-cli -I vcd).
// The changes are kept in memory and written out on release and at the end,
// so recording adds no file I/O to the timing of an operation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "link/Clock.h"
#include "link/PortIo.h"

namespace zelpaq {

class TracingPort final : public PortIo {
 public:
  TracingPort(PortIo& inner, Clock& clock, std::filesystem::path file, int base);
  ~TracingPort() override;
  TracingPort(const TracingPort&) = delete;
  TracingPort& operator=(const TracingPort&) = delete;

  void claim() override { inner_.claim(); }
  void release() override;
  std::uint8_t in(int address) override;
  void out(int address, std::uint8_t value) override;
  std::string name() const override { return inner_.name(); }

  // Writes the whole trace so far; false when the file cannot be written.
  bool flush();
  // The trace as it would be written.
  std::string vcd() const;

 private:
  enum Wire : std::uint8_t { kPower, kReset, kSdataOut, kSclkOut, kSdata, kSclk, kWires };
  struct Change {
    std::int64_t us;
    Wire wire;
    bool level;
  };
  void record(Wire wire, bool level);

  PortIo& inner_;
  Clock& clock_;
  std::filesystem::path file_;
  int base_;
  Nanos start_;
  std::int8_t last_[kWires];  // -1 until first seen
  std::vector<Change> changes_;
};

}  // namespace zelpaq
