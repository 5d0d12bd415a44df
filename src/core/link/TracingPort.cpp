#include "link/TracingPort.h"

#include <fstream>

namespace zelpaq {
namespace {

constexpr const char* kNames[] = {"power", "reset", "sdata_out", "sclk_out", "sdata", "sclk"};
constexpr char kIds[] = {'p', 'r', 'd', 'c', 'D', 'C'};

}  // namespace

TracingPort::TracingPort(PortIo& inner, Clock& clock, std::filesystem::path file, int base)
    : inner_(inner), clock_(clock), file_(std::move(file)), base_(base), start_(clock.now()) {
  for (std::int8_t& level : last_) level = -1;
  changes_.reserve(1 << 16);
}

TracingPort::~TracingPort() { flush(); }

void TracingPort::record(Wire wire, bool level) {
  if (last_[wire] == static_cast<std::int8_t>(level)) return;
  last_[wire] = static_cast<std::int8_t>(level);
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(clock_.now() - start_).count();
  changes_.push_back({us, wire, level});
}

void TracingPort::out(int address, std::uint8_t value) {
  inner_.out(address, value);
  if (address != base_) return;
  record(kPower, value & 0x01);
  record(kReset, value & 0x02);
  record(kSdataOut, value & 0x10);
  record(kSclkOut, value & 0x20);
}

std::uint8_t TracingPort::in(int address) {
  const std::uint8_t value = inner_.in(address);
  if (address == base_ + 1) {
    record(kSdata, value & 0x10);
    record(kSclk, value & 0x20);
  }
  return value;
}

void TracingPort::release() {
  inner_.release();
  flush();
}

std::string TracingPort::vcd() const {
  std::string text = "$version zelpaq link trace $end\n$timescale 1 us $end\n$scope module link $end\n";
  for (int w = 0; w < kWires; ++w)
    text += std::string("$var wire 1 ") + kIds[w] + " " + kNames[w] + " $end\n";
  text += "$upscope $end\n$enddefinitions $end\n";
  // Start values: the first level each wire showed (x for a line never read).
  bool seen[kWires] = {};
  char initial[kWires];
  for (char& c : initial) c = 'x';
  for (const Change& c : changes_) {
    if (!seen[c.wire]) initial[c.wire] = c.level ? '1' : '0';
    seen[c.wire] = true;
  }
  text += "#0\n$dumpvars\n";
  for (int w = 0; w < kWires; ++w) text += std::string(1, initial[w]) + kIds[w] + "\n";
  text += "$end\n";
  bool first[kWires] = {true, true, true, true, true, true};
  std::int64_t at = 0;
  for (const Change& c : changes_) {
    if (first[c.wire]) {  // already in the start values
      first[c.wire] = false;
      continue;
    }
    if (c.us != at) {
      at = c.us;
      text += "#" + std::to_string(at) + "\n";
    }
    text += std::string(1, c.level ? '1' : '0') + kIds[c.wire] + "\n";
  }
  // Close the trace at the present, so the last levels show their length.
  const auto end = std::chrono::duration_cast<std::chrono::microseconds>(clock_.now() - start_).count();
  if (end > at) text += "#" + std::to_string(end) + "\n";
  return text;
}

bool TracingPort::flush() {
  std::ofstream out(file_, std::ios::binary | std::ios::trunc);
  out << vcd();
  return static_cast<bool>(out.flush());
}

}  // namespace zelpaq
