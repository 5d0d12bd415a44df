// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteCharFilter.h"

namespace zelpaq::gui {

QValidator::State ByteCharFilter::validate(QString& input, int& pos) const {
  QString kept;
  kept.reserve(input.size());
  int keptBeforeCursor = 0;
  for (qsizetype i = 0; i < input.size(); ++i) {
    if (input[i].unicode() > 0xFF) continue;
    kept += input[i];
    if (i < pos) ++keptBeforeCursor;
  }
  if (kept.size() != input.size()) {
    input = kept;
    pos = keptBeforeCursor;
  }
  return Acceptable;
}

}  // namespace zelpaq::gui
