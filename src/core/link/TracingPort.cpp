// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/TracingPort.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "link/Lines.h"

namespace zelpaq {
namespace {

// The traced wires: the PC's outputs as it writes the data register, the
// line levels as it reads the status register.
struct WireRow {
  const char* name;
  char id;              // the VCD identifier
  bool statusRegister;  // else the data register
  std::uint8_t mask;
};
constexpr WireRow kWireRows[] = {
    {"power", 'p', false, lines::kPower},     {"reset", 'r', false, lines::kReset},
    {"sdata_out", 'd', false, lines::kSdata}, {"sclk_out", 'c', false, lines::kSclk},
    {"sdata", 'D', true, lines::kSdata},      {"sclk", 'C', true, lines::kSclk},
};

// The input wires are sampled, not watched: a reader of the waveform must
// know that a change shows at the PC's next read of the status register.
constexpr const char* kInputNote =
    "$comment sdata and sclk are the line levels as the PC read them from the status register: each change "
    "shows at the first read after it, so the pager's hold on Sclk after a byte appears only at the next "
    "byte request. power, reset, sdata_out and sclk_out are the PC's outputs as it wrote them. $end\n";

std::string Reason(int err) { return std::strerror(err); }

RecordFile CreateTrace(const std::filesystem::path& path) {
  try {
    return RecordFile(path.string(), RecordFile::Start::Empty);
  } catch (const FileError& e) {
    throw TraceFileError(std::string("cannot create the line trace ") + e.what());
  }
}

// The wires that carry data bits: left unknown while a secret goes out.
bool CarriesData(const WireRow& row) { return row.mask == lines::kSdata; }

}  // namespace

TracingPort::TracingPort(PortIo& inner, Clock& clock, std::filesystem::path file, int base)
    : inner_(inner),
      clock_(clock),
      path_(std::move(file)),
      record_(CreateTrace(path_)),
      base_(base),
      start_(clock.now()) {
  file_ = ::fdopen(record_.fd(), "wb");
  if (file_ == nullptr) throw TraceFileError("cannot create the line trace " + path_.string() + ": " + Reason(errno));
  record_.releaseFd();
  pending_.reserve(kMaxPending);
  // Written at once: a run that ends before its first flush still leaves a
  // file that a viewer opens, and a disk that cannot take it is found now.
  std::string header =
      "$version zelpaq link trace $end\n" + std::string(kInputNote) + "$timescale 1 us $end\n$scope module link $end\n";
  static_assert(std::size(kWireRows) == kWires);
  for (const WireRow& w : kWireRows) header += std::string("$var wire 1 ") + w.id + " " + w.name + " $end\n";
  header += "$upscope $end\n$enddefinitions $end\n";
  if (std::fputs(header.c_str(), file_) < 0 || std::fflush(file_) != 0) {
    const int error = errno;
    // No trace is left half a header long; one this run made goes again.
    (void)::ftruncate(::fileno(file_), 0);
    std::fclose(file_);
    throw TraceFileError("cannot write the line trace " + path_.string() + ": " + Reason(error));
  }
}

TracingPort::~TracingPort() {
  flush();
  std::fclose(file_);
}

// While the password goes out its data bits are not kept: the data wires
// read as unknown until the first level seen after it.
void TracingPort::markSecret(bool secret) {
  inner_.markSecret(secret);
  if (secret == secret_) return;
  if (secret) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(clock_.now() - start_).count();
    for (std::uint8_t w = 0; w < kWires; ++w) {
      if (CarriesData(kWireRows[w])) recordLevel(w, 'x', us);
    }
  }
  secret_ = secret;
}

void TracingPort::recordLevel(std::uint8_t wire, char level, std::int64_t us) {
  if (last_[wire] == level) return;
  last_[wire] = level;
  pending_.push_back({us, wire, level});
}

// Notes the wires of one register whose level changed.
void TracingPort::record(bool statusRegister, std::uint8_t value, Nanos at) {
  // A back-end's own times never run behind what is already recorded.
  const auto us = std::max<std::int64_t>(std::chrono::duration_cast<std::chrono::microseconds>(at - start_).count(),
                                         pending_.empty() ? at_ : pending_.back().us);
  for (std::uint8_t w = 0; w < kWires; ++w) {
    const WireRow& row = kWireRows[w];
    if (row.statusRegister != statusRegister || (secret_ && CarriesData(row))) continue;
    recordLevel(w, (value & row.mask) != 0 ? '1' : '0', us);
  }
  if (pending_.size() >= kMaxPending) flush();
}

void TracingPort::out(int address, std::uint8_t value) {
  inner_.out(address, value);
  if (address == base_) record(false, value, clock_.now());
}

std::uint8_t TracingPort::in(int address) {
  const std::uint8_t value = inner_.in(address);
  if (address == base_ + 1) record(true, value, clock_.now());
  return value;
}

std::optional<TransferResult> TracingPort::transfer(int base, const ByteTransfer& t, const Stop* stop) {
  std::optional<TransferResult> done = inner_.transfer(base, t, stop);
  if (done && base == base_) {
    for (const WireAccess& access : done->accesses) record(!access.write, access.value, access.at);
  }
  return done;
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
    for (; it != pending_.end() && it->us == 0; ++it) initial[it->wire] = it->level;
    out += "#0\n$dumpvars\n";
    for (std::size_t w = 0; w < kWires; ++w) out += std::string(1, initial[w]) + kWireRows[w].id + "\n";
    out += "$end\n";
    started_ = true;
  }
  for (; it != pending_.end(); ++it) {
    if (it->us != at_) {
      at_ = it->us;
      out += "#" + std::to_string(at_) + "\n";
    }
    out += std::string(1, it->level) + kWireRows[it->wire].id + "\n";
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
  if (error_) {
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
