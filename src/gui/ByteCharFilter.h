// SPDX-License-Identifier: GPL-3.0-or-later
// The logo keeps one byte per character (Latin-1 in the window), so a
// character no byte can hold is dropped as it arrives (typed, pasted, dropped
// or from an input method) rather than stored as '?' behind the user's back.
#pragma once

#include <QValidator>

namespace zelpaq::gui {

class ByteCharFilter final : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

}  // namespace zelpaq::gui
