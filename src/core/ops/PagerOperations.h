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

namespace zelpaq {

// What a read hands back: the pager's record, always in the current layout,
// and what the pager told about itself.
struct PagerRecord {
  PagerImage image{};
  Layout layout = Layout::Current;  // the layout the pager keeps its record in
  std::uint8_t answer = 0;          // its answer to the password
};

class PagerOperations {
 public:
  PagerOperations(LPort& link, OperationHost& host);

  // Each claims the port (throws PortError when it cannot be used), runs its
  // steps, and always leaves the port idle and released. `password` points at
  // the two ProgPasswordBcd bytes; `length` is the image length (128).
  bool ReadPager(int port, const std::uint8_t* password, int length);
  bool WritePager(int port, const std::uint8_t* password, const std::uint8_t* image, int length);
  bool RepeatWritePager(int port, const std::uint8_t* password, const std::uint8_t* image, int length);

  // The Read command's read: ReadPager over a whole image, its record handed
  // back in the current layout. A legacy record takes the four bytes it lacks
  // (42-45) from `base`, the image the caller keeps. LegacyLayout is cleared
  // again afterwards: the record carries its layout. Empty when the read
  // failed; StatusIndex says why.
  std::optional<PagerRecord> ReadRecord(int port, const std::uint8_t* password, const PagerImage& base);

  // State shared by the operations, as they leave it.
  int StatusIndex = 0;
  int OperationStep = 0;
  int LegacyLayout = 0;  // set by a read from the pager's answer
  int LastAnswer = -1;   // the pager's answer to the password in the last operation
  // The last operation failed because it was stopped (the link's CancelToken:
  // a signal, the window closing), not through the pager; it then ends without
  // the failure signal and its text, and StatusIndex names the step it was in.
  bool Stopped = false;
  // Called by each operation once it has the port and before the pager is
  // powered (a production log's row of a pass under way goes in there). An
  // exception from it ends the operation before the pager is touched, the
  // port left idle.
  std::function<void()> BeforePager;
  // Why the last operation failed when what stands behind the port failed
  // (link/PortIo.h, DeviceFault); else "".
  std::string Fault;
  std::array<std::uint8_t, 512> ReceiveBuffer{};
  std::array<std::uint8_t, 512> TransmitBuffer{};

 private:
  struct Operation;  // what tells the three operations apart (PagerOperations.cpp)
  bool Run(const Operation& op, int port, const std::uint8_t* password, const std::uint8_t* image, int length);
  bool RunSteps(const Operation& op, int port, const std::uint8_t* password, int length);
  int Perform(const Operation& op, int port, const std::uint8_t* password, int length, int& counter);
  bool JudgeAnswer(const Operation& op, int answer, int length);
  bool EndSignal(const Operation& op, int port, bool ok);
  void Show(int statusIndex);

  LPort& link_;
  OperationHost& host_;
};

}  // namespace zelpaq
