// SPDX-License-Identifier: GPL-3.0-or-later
// Numeric fields take digits only. A typed key goes through the key filter
// (control characters and digits pass, anything else is dropped; Delete is an
// editing key and always passes); text that
// arrives any other way (paste, drag and drop, input method) keeps only its
// digits. Text the program itself puts into a field is shown as it is, since
// a record may hold nibbles above 9 that show as ':' to '?'.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace zelpaq::gui {

class DigitFilter final : public QValidator {
  Q_OBJECT
 public:
  // Puts the filter on the edit, with at most `limit` characters; the filter
  // lives as long as the edit.
  static void Attach(QLineEdit* edit, int limit);
  static void SetLimit(QLineEdit* edit, int limit);
  // Sets the text of a filtered edit without filtering it.
  static void SetText(QLineEdit* edit, const QString& text);

  State validate(QString& input, int& pos) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DigitFilter(QLineEdit* edit, int limit);
  static DigitFilter* Of(QLineEdit* edit);

  QLineEdit* edit_;
  int limit_;
  QString before_;       // the text as it was before the change being validated
  bool bypass_ = false;  // the program is setting the text
};

}  // namespace zelpaq::gui
