// SPDX-License-Identifier: GPL-3.0-or-later
// The read, write and repeated-write operations: step machines that speak the
// pager's protocol over an LPort, report progress to an OperationHost and end
// with a status text, a beep and the port idle.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "image/PagerImage.h"
#include "link/LPort.h"
#include "ops/OperationHost.h"
#include "ops/StatusMessages.h"

namespace zelpaq {

// How an operation ended, as the operation hands it back.
struct OperationResult {
  bool ok = false;  // the operation did what it is for
  // The status it ended with: its text is the outcome (StatusText).
  StatusIndex status = StatusIndex::kReadStart;
  // OperationStep at the end: the failing step, or one past the last.
  int step = 0;
  int answer = -1;  // the pager's answer to the password; -1 for none
  // The layout the answer names; none without an answer or for a refused
  // password.
  std::optional<Layout> layout;
  // It was stopped (a stop now: a signal, the window closing), not failed by
  // the pager; it then ends without the failure signal and its text, and
  // `status` names the step it was in.
  bool stopped = false;
  // Why it failed when what stands behind the port failed (link/PortIo.h,
  // DeviceFault).
  std::optional<std::string> fault;

  explicit operator bool() const { return ok; }
};

// What a read hands back: the pager's record, always in the current layout,
// and what the pager told about itself.
struct PagerRecord {
  PagerImage image{};
  Layout layout = Layout::Current;  // the layout the pager keeps its record in
  std::uint8_t answer = 0;          // its answer to the password
};

// The Read command's read: the operation's end, and the record when it
// succeeded.
struct RecordRead {
  OperationResult result;
  std::optional<PagerRecord> record;
};

class PagerOperations {
 public:
  PagerOperations(LPort& link, OperationHost& host);

  // Each claims the port (throws PortError when it cannot be used), runs its
  // steps, and always leaves the port idle and released. `password` points at
  // the two ProgPasswordBcd bytes; `length` is the image length (128). A read
  // leaves what it received in ReceiveBuffer, a write what it sent in
  // TransmitBuffer.
  OperationResult ReadPager(int port, const std::uint8_t* password, int length);
  OperationResult WritePager(int port, const std::uint8_t* password, const std::uint8_t* image, int length);
  OperationResult RepeatWritePager(int port, const std::uint8_t* password, const std::uint8_t* image, int length);

  // The Read command's read: ReadPager over a whole image, its record handed
  // back in the current layout. A legacy record takes the four bytes it lacks
  // (42-45) from `base`, the image the caller keeps.
  RecordRead ReadRecord(int port, const std::uint8_t* password, const PagerImage& base);

  // OperationStep: the step the running operation performs next, for those
  // who watch it from the port's side.
  int step() const { return step_; }

  // Called by each operation once it has the port and before the pager is
  // powered (a production log's row of a pass under way goes in there). An
  // exception from it ends the operation before the pager is touched, the
  // port left idle.
  std::function<void()> BeforePager;
  std::array<std::uint8_t, 512> ReceiveBuffer{};
  std::array<std::uint8_t, 512> TransmitBuffer{};

 private:
  struct Operation;  // what tells the three operations apart (PagerOperations.cpp)
  OperationResult Run(const Operation& op, int port, const std::uint8_t* password, const std::uint8_t* image,
                      int length);
  bool RunSteps(const Operation& op, int port, const std::uint8_t* password, int length);
  int Perform(const Operation& op, int port, const std::uint8_t* password, int length, int& counter);
  bool JudgeAnswer(const Operation& op, int answer, int length);
  bool EndSignal(const Operation& op, int port, bool ok);
  void Show(StatusIndex status);

  LPort& link_;
  OperationHost& host_;
  int step_ = 0;
  OperationResult result_;  // the running operation's, as far as it has come
};

}  // namespace zelpaq
