#include "link/TracingPort.h"

#include <cerrno>
#include <cstring>

namespace zelpaq {
namespace {

constexpr const char* kNames[] = {"power", "reset", "sdata_out", "sclk_out", "sdata", "sclk"};
constexpr char kIds[] = {'p', 'r', 'd', 'c', 'D', 'C'};

std::string Reason(int err) { return std::strerror(err); }

}  // namespace

TracingPort::TracingPort(PortIo& inner, Clock& clock, std::filesystem::path file, int base)
    : inner_(inner), clock_(clock), path_(std::move(file)), base_(base), start_(clock.now()) {
  file_ = std::fopen(path_.c_str(), "wb");
  if (file_ == nullptr) {
    throw TraceFileError("cannot create the line trace " + path_.string() + ": " + Reason(errno));
  }
  for (std::int8_t& level : last_) level = -1;
  pending_.reserve(kMaxPending);
  // Buffered: it reaches the file with the first flush.
  std::string header = "$version zelpaq link trace $end\n$timescale 1 us $end\n$scope module link $end\n";
  for (int w = 0; w < kWires; ++w) header += std::string("$var wire 1 ") + kIds[w] + " " + kNames[w] + " $end\n";
  header += "$upscope $end\n$enddefinitions $end\n";
  std::fputs(header.c_str(), file_);
}

TracingPort::~TracingPort() {
  flush();
  std::fclose(file_);
}

void TracingPort::record(Wire wire, bool level) {
  if (last_[wire] == static_cast<std::int8_t>(level)) return;
  last_[wire] = static_cast<std::int8_t>(level);
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(clock_.now() - start_).count();
  pending_.push_back({us, wire, level});
  if (pending_.size() >= kMaxPending) flush();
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

std::string TracingPort::text() {
  std::string out;
  auto it = pending_.begin();
  if (!started_) {
    // A wire starts unknown (x) until its first level: an input line is known
    // only from its first status read, which may come long after #0.
    char initial[kWires];
    for (char& c : initial) c = 'x';
    for (; it != pending_.end() && it->us == 0; ++it) initial[it->wire] = it->level ? '1' : '0';
    out += "#0\n$dumpvars\n";
    for (int w = 0; w < kWires; ++w) out += std::string(1, initial[w]) + kIds[w] + "\n";
    out += "$end\n";
    started_ = true;
  }
  for (; it != pending_.end(); ++it) {
    if (it->us != at_) {
      at_ = it->us;
      out += "#" + std::to_string(at_) + "\n";
    }
    out += std::string(1, it->level ? '1' : '0') + kIds[it->wire] + "\n";
  }
  // Close the trace at the present, so the last levels show their length.
  const auto end = std::chrono::duration_cast<std::chrono::microseconds>(clock_.now() - start_).count();
  if (end > at_) {
    at_ = end;
    out += "#" + std::to_string(at_) + "\n";
  }
  return out;
}

bool TracingPort::flush() {
  if (!error_.empty()) {
    pending_.clear();
    return false;
  }
  const std::string chunk = text();
  pending_.clear();
  if (std::fwrite(chunk.data(), 1, chunk.size(), file_) != chunk.size() || std::fflush(file_) != 0) {
    error_ = "cannot write the line trace " + path_.string() + ": " + Reason(errno);
    return false;
  }
  return true;
}

}  // namespace zelpaq
