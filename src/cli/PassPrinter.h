// SPDX-License-Identifier: GPL-3.0-or-later
// What a production run says: every pass's outcome (a written pager on
// stdout, a failed pass on stderr), and, on a terminal, one status line with
// the run's counts and the pause.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LinkSession.h"
#include "Reporting.h"
#include "link/Clock.h"
#include "ops/ProductionRun.h"

namespace zelpaq::cli {

class PassPrinter {
 public:
  PassPrinter(Session& session, const Report& report) : session_(session), report_(report) {}

  void operator()(const PassReport& r);

  // The pause after a pass, on the status line.
  void Pause(const PauseReport& pause) const;

  // "3 pagers written, 1 failed pass; last ID1 0012360, next ID1 0012370; 412 pagers/h"
  std::string Counts(int written, int failed, const std::optional<std::uint32_t>& next, Nanos elapsed) const;
  // The same in shorter wordings, for narrower terminals: the next ID1 stays
  // to the last.
  std::vector<std::string> CountsToFit(int written, int failed, const std::optional<std::uint32_t>& next,
                                       Nanos elapsed) const;

  const std::optional<PassReport>& last() const { return last_; }
  const std::optional<std::uint32_t>& lastWritten() const { return lastWritten_; }

 private:
  Session& session_;
  const Report& report_;
  std::optional<PassReport> last_;
  std::optional<std::uint32_t> lastWritten_;
};

}  // namespace zelpaq::cli
