// SPDX-License-Identifier: GPL-3.0-or-later
#include "ops/LoggedWrite.h"

#include "image/FormFields.h"
#include "ops/LogWords.h"
#include "ops/ProductionLog.h"
#include "ops/ProductionRun.h"

namespace zelpaq {

PassUnderWay::PassUnderWay(PagerOperations& ops, ProductionLog* log, std::uint32_t id1, bool stepZero) : ops_(ops) {
  if (log != nullptr) ops_.BeforePager = [log, id1, stepZero] { log->Begin(id1, stepZero); };
}

PassUnderWay::~PassUnderWay() { ops_.BeforePager = nullptr; }

namespace {

// The write alone says only that the confirm went out: read back when asked,
// it counts when the pager holds the image.
void ReadBackIfAsked(LoggedWrite& done, const std::function<ReadBack()>& readBack) {
  if (!done.ok || !readBack) return;
  done.readBack = readBack();
  done.ok = done.readBack->result == ReadBackResult::Held;
}

}  // namespace

LoggedWrite WriteWithLog(PagerOperations& ops, int port, const std::uint8_t* password, const PagerImage& image,
                         ProductionLog* log, bool stepZero, const std::function<ReadBack()>& readBack) {
  LoggedWrite done;
  const std::uint32_t id1 = ReadId(image.data(), 0);
  const int length = static_cast<int>(image.size());
  if (log == nullptr) {
    done.started = true;
    done.write = ops.WritePager(port, password, image.data(), length);
    done.ok = done.write.ok;
    ReadBackIfAsked(done, readBack);
    return done;
  }
  try {
    log->Reserve();
    const PassUnderWay underWay(ops, log, id1, stepZero);
    done.write = ops.WritePager(port, password, image.data(), length);
  } catch (const ProductionLogError& e) {
    done.logError = std::string(e.what()) + "; the pager was not touched";
    return done;
  }
  done.started = true;
  done.ok = done.write.ok;
  ReadBackIfAsked(done, readBack);
  const std::string_view outcome = OutcomeWord(done.write.stopped, done.write.status, done.readBack);
  try {
    log->Append(id1, AnswerLayoutName(done.write.answer), outcome);
  } catch (const ProductionLogError& e) {
    done.logError = UnloggedOutcomeMessage(e.what(), id1, done.ok, outcome);
  }
  return done;
}

}  // namespace zelpaq
