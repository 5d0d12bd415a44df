// The command line's side of a pager operation: a progress bar and the status
// text on stderr, drawn only when stderr is a terminal.
#pragma once

#include <string>

#include "ops/OperationHost.h"

namespace zelpaq::cli {

class ConsoleHost final : public OperationHost {
 public:
  explicit ConsoleHost(bool terminal);
  ~ConsoleHost() override;

  void ProgressReset(int maximum) override;
  void ProgressStep() override;
  void ShowStatus(const char* text) override;

  // Clears the bar so that what follows starts on a clean line.
  void clear();

 private:
  void draw();

  bool terminal_;
  bool drawn_ = false;
  int maximum_ = 0;
  int position_ = 0;
  std::string status_;
};

}  // namespace zelpaq::cli
