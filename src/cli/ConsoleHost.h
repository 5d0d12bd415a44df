// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's side of a pager operation, drawn only on a terminal: a
// progress bar and the status text on stderr, or, for a production run whose
// stdout is a terminal, one status line there with the run's counts.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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

  // From now on the line shows the run's counts, a note and the status text
  // in place of the bar (a production run's status line), fitted to the
  // terminal's width: `counts` holds the counts from the fullest wording to
  // the shortest, and the line takes the fullest that fits with the note
  // and the status text, then without the status text, then without the
  // note.
  void setCounts(std::vector<std::string> counts);
  // What the run is doing between passes (the pause to swap the pager); ""
  // for nothing.
  void setNote(std::string note);
  // Clears the line so that what follows starts on a clean line.
  void clear();
  // From now on each new status text is printed as a line of its own, with
  // the progress it was shown at, in place of the bar (--verbose).
  void setVerbose() { verbose_ = true; }

 private:
  void draw();
  std::string fitted(std::size_t width) const;
  void erase();

  std::FILE* stream_;
  bool terminal_;
  bool drawn_ = false;
  int maximum_ = 0;
  int position_ = 0;
  std::string status_;
  std::vector<std::string> counts_;
  std::string note_;
  bool verbose_ = false;
  // A terminal without cursor control (TERM=dumb) gets no escape sequences:
  // a line is erased by writing spaces over it.
  bool dumb_ = false;
  std::size_t drawnLength_ = 0;
};

}  // namespace zelpaq::cli
