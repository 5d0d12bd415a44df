// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteCharFilter.h"

namespace zelpaq::gui {

void ByteCharFilter::Attach(QLineEdit* edit, int limit) { new ByteCharFilter(edit, limit); }

QString ByteCharFilter::keep(const QString& inserted) const {
  QString kept;
  for (const QChar c : inserted) {
    if (c.unicode() <= 0xFF) kept += c;
  }
  return kept;
}

}  // namespace zelpaq::gui
