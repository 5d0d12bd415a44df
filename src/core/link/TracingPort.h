// SPDX-License-Identifier: GPL-3.0-or-later
// A PortIo decorator that records the link's lines as a Value Change Dump,
// for a logic-analyser view (PulseView, GTKWave, sigrok-cli -I vcd).
// The file is created (mode 0600, locked against a second program) and its
// header written when the port is built, so a path that cannot be written is
// refused before any pager work, and a run that ends early still leaves a
// trace a viewer opens. The programming password's data bits are recorded as
// unknown (x), so a trace can be shared. Changes are kept in memory and
// appended on release (the end of each operation) and at the end, so
// recording adds no file I/O to the timing of an operation; a long
// operation that fills the buffer appends mid-way, which can only make a
// phase later, never shorter.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/RecordFile.h"
#include "link/Clock.h"
#include "link/PortIo.h"

namespace zelpaq {

// The trace file cannot be created; the message names it and the reason.
class TraceFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TracingPort final : public PortIo {
 public:
  // Creates (or empties) `file` and writes the header; throws TraceFileError
  // when it cannot, FileInUseError (files/FileLock.h) when another program
  // holds it.
  TracingPort(PortIo& inner, Clock& clock, std::filesystem::path file, int base);
  ~TracingPort() override;
  TracingPort(const TracingPort&) = delete;
  TracingPort& operator=(const TracingPort&) = delete;

  void claim() override { inner_.claim(); }
  void release() override;
  std::uint8_t in(int address) override;
  void out(int address, std::uint8_t value) override;
  std::string name() const override { return inner_.name(); }
  std::string remark() const override { return inner_.remark(); }
  void markSecret(bool secret) override;
  // A transfer the back-end times itself is recorded from what it reports
  // of the lines, at the times it gives.
  std::optional<TransferResult> transfer(int base, const ByteTransfer& t, const Stop* stop) override;

  // Appends the changes since the last flush and closes the trace at the
  // present time. False when the file cannot be written; error() says why,
  // and the trace stops there rather than go on with a gap.
  bool flush();
  // Why the trace could not be written; nothing while all is well.
  const std::optional<std::string>& error() const { return error_; }

  // Changes held in memory at most before they are appended.
  static constexpr std::size_t kMaxPending = 1 << 16;

 private:
  static constexpr std::size_t kWires = 6;  // the rows of kWireRows (TracingPort.cpp)
  struct Change {
    std::int64_t us;
    std::uint8_t wire;  // row of kWireRows
    char level;         // '0', '1', or 'x' (unknown)
  };
  void record(bool statusRegister, std::uint8_t value, Nanos at);
  void recordLevel(std::uint8_t wire, char level, std::int64_t us);
  std::string text();  // the pending changes as VCD, from where the file ends

  PortIo& inner_;
  Clock& clock_;
  std::filesystem::path path_;
  RecordFile record_;  // holds the lock while the trace is written
  std::FILE* file_ = nullptr;
  int base_;
  Nanos start_;
  char last_[kWires] = {};  // the level last recorded; 0 until first seen
  bool secret_ = false;
  std::vector<Change> pending_;
  bool started_ = false;  // the start values (#0, $dumpvars) are written
  std::int64_t at_ = 0;   // the last time written
  std::optional<std::string> error_;
};

}  // namespace zelpaq
