// SPDX-License-Identifier: GPL-3.0-or-later
// Numeric fields take digits only. A typed key goes through the key filter
// (control characters and digits pass, anything else is dropped; Delete is an
// editing key and always passes); text that arrives any other way (paste,
// drag and drop, input method) keeps only its digits. Text the program itself
// puts into a field is shown as it is, since a record may hold nibbles above
// 9 that show as ':' to '?'.
#pragma once

#include "InsertFilter.h"

namespace zelpaq::gui {

class DigitFilter final : public InsertFilter {
  Q_OBJECT
 public:
  // Puts the filter on the edit, with at most `limit` characters.
  static void Attach(QLineEdit* edit, int limit);

 protected:
  QString keep(const QString& inserted) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DigitFilter(QLineEdit* edit, int limit);
};

}  // namespace zelpaq::gui
