// SPDX-License-Identifier: GPL-3.0-or-later
// A line edit's filter over what each change inserts: the common head and
// tail of the old and the new text stay as they were, and the inserted part
// keeps what keep() lets through, cut to the edit's limit. It holds the limit
// itself, since the edit's own would cut a paste before its unwanted
// characters are dropped. Text the program puts into the edit through
// SetText is shown as it is.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace zelpaq::gui {

class InsertFilter : public QValidator {
  Q_OBJECT
 public:
  static void SetLimit(QLineEdit* edit, int limit);
  // Sets the text of an edit without filtering it (any edit: one without a
  // filter just takes it).
  static void SetText(QLineEdit* edit, const QString& text);

  State validate(QString& input, int& pos) const override;

 protected:
  // Becomes the edit's validator, with at most `limit` characters; it lives
  // as long as the edit.
  InsertFilter(QLineEdit* edit, int limit);
  // What of the inserted text stays.
  virtual QString keep(const QString& inserted) const = 0;

  QLineEdit* edit_;

 private:
  static InsertFilter* Of(QLineEdit* edit);

  int limit_;
  QString before_;       // the text as it was before the change being validated
  bool bypass_ = false;  // the program is setting the text
};

}  // namespace zelpaq::gui
