// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of a pager operation: progress, status text and the
// message pump. The command line, the window and the tests implement it.
#pragma once

namespace zelpaq {

class OperationHost {
 public:
  virtual ~OperationHost() = default;
  virtual void ProgressReset(int maximum) = 0;
  virtual void ProgressStep() = 0;
  virtual void ShowStatus(const char* text) = 0;
  // Lets the host handle what is pending (key presses, repaint); the
  // operations call it at the same points as the progress and status calls.
  virtual void Pump() {}
};

}  // namespace zelpaq
