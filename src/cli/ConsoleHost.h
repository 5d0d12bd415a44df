// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's side of a pager operation, drawn only on a terminal: a
// progress bar and the status text on stderr, or, for a production run whose
// stdout is a terminal, one status line there with the run's counts.
#pragma once

#include <cstdio>
#include <string>

#include "ops/OperationHost.h"

namespace zelpaq::cli {

class ConsoleHost final : public OperationHost {
 public:
  // Draws on `stream` when `terminal`.
  ConsoleHost(std::FILE* stream, bool terminal);
  ~ConsoleHost() override;

  void ProgressReset(int maximum) override;
  void ProgressStep() override;
  void ShowStatus(const char* text) override;

  // From now on the line shows `counts` and the status text in place of the
  // bar (a production run's status line).
  void setCounts(std::string counts);
  // Clears the line so that what follows starts on a clean line.
  void clear();
  // Draws the line again (after clear()).
  // From now on each new status text is printed as a line of its own, with
  // the progress it was shown at, in place of the bar (--verbose).
  void setVerbose() { verbose_ = true; }

 private:
  void draw();

  std::FILE* stream_;
  bool terminal_;
  bool drawn_ = false;
  int maximum_ = 0;
  int position_ = 0;
  std::string status_;
  std::string counts_;
  bool verbose_ = false;
};

}  // namespace zelpaq::cli
