// SPDX-License-Identifier: GPL-3.0-or-later
// A single write (the window's Write, the command line's `write`) with a
// production log: the same rows as a production run's pass around it, so
// that a pager written this way is in the log, and its ID is never handed
// out again by a later run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "image/PagerImage.h"
#include "ops/PagerOperations.h"
#include "ops/ReadBack.h"

namespace zelpaq {

class ProductionLog;

// While it lives, each operation of `ops` puts the log's row of a pass under
// way, writing `id1`, into `log` (when there is one) once it holds the port,
// before the pager is touched (PagerOperations::BeforePager).
class PassUnderWay {
 public:
  PassUnderWay(PagerOperations& ops, ProductionLog* log, std::uint32_t id1, bool stepZero);
  ~PassUnderWay();
  PassUnderWay(const PassUnderWay&) = delete;
  PassUnderWay& operator=(const PassUnderWay&) = delete;

 private:
  PagerOperations& ops_;
};

struct LoggedWrite {
  bool ok = false;       // the pager was written, verified and confirmed
  bool started = false;  // the pager was worked on (the log had room and took the pass's first row)
  // How the write operation ended (its answer, status, a stop, a fault);
  // nothing when the pager was not worked on.
  OperationResult write;
  // The write completed and was read back: what the read found. `ok` is
  // then whether the pager holds the image.
  std::optional<ReadBack> readBack;
  // Why the log did not take a row, for the operator: before the pager was
  // touched (started is false) or after, when it names what the log shows.
  std::optional<std::string> logError;
};

// WritePager with the rows of a pass: the room for both taken, the row of the
// pass under way in before the pager is touched, its outcome after. `log` may
// be null: the write alone. The caller checks the log's rule on duplicates
// first (DuplicateId). `stepZero`: the write is one of a batch that gives
// every pager the same ID1 (an auto-ID step of 0). `readBack`, when given,
// reads the pager back after a write that completed (ReadBackAfterWrite),
// before the outcome row. Port errors are thrown as by WritePager.
LoggedWrite WriteWithLog(PagerOperations& ops, int port, const std::uint8_t* password, const PagerImage& image,
                         ProductionLog* log, bool stepZero, const std::function<ReadBack()>& readBack = nullptr);

}  // namespace zelpaq
