// SPDX-License-Identifier: GPL-3.0-or-later
// The logo keeps one byte per character (Latin-1 in the window), so a
// character no byte can hold is dropped as it arrives (typed, pasted, dropped
// or from an input method) rather than stored as '?' behind the user's back.
#pragma once

#include "InsertFilter.h"

namespace zelpaq::gui {

class ByteCharFilter final : public InsertFilter {
  Q_OBJECT
 public:
  // Puts the filter on the edit, with at most `limit` characters.
  static void Attach(QLineEdit* edit, int limit);

 protected:
  QString keep(const QString& inserted) const override;

 private:
  using InsertFilter::InsertFilter;
};

}  // namespace zelpaq::gui
