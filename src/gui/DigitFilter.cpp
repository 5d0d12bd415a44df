// SPDX-License-Identifier: GPL-3.0-or-later
#include "DigitFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "image/EntryRules.h"

namespace zelpaq::gui {

DigitFilter::DigitFilter(QLineEdit* edit, int limit)
    : QValidator(edit), edit_(edit), limit_(limit), before_(edit->text()) {
  connect(edit, &QLineEdit::textChanged, this, [this] { before_ = edit_->text(); });
  edit->installEventFilter(this);
}

void DigitFilter::Attach(QLineEdit* edit, int limit) {
  // The edit's own limit would cut a paste before its non-digits are dropped.
  edit->setMaxLength(32767);
  edit->setValidator(new DigitFilter(edit, limit));
}

DigitFilter* DigitFilter::Of(QLineEdit* edit) {
  // The validator is the filter's own, handed out as const by QLineEdit.
  return const_cast<DigitFilter*>(qobject_cast<const DigitFilter*>(edit->validator()));
}

void DigitFilter::SetLimit(QLineEdit* edit, int limit) {
  if (DigitFilter* filter = Of(edit)) filter->limit_ = limit;
}

void DigitFilter::SetText(QLineEdit* edit, const QString& text) {
  DigitFilter* filter = Of(edit);
  if (filter == nullptr) {
    edit->setText(text);
    return;
  }
  filter->bypass_ = true;
  edit->setText(text);
  filter->bypass_ = false;
  filter->before_ = edit->text();
}

QValidator::State DigitFilter::validate(QString& input, int& pos) const {
  if (bypass_) return Acceptable;
  // Only what the change inserted is filtered: the common head and tail of
  // the old and the new text stay as they were.
  const qsizetype limit = std::min(before_.size(), input.size());
  qsizetype head = 0;
  while (head < limit && before_[head] == input[head]) ++head;
  qsizetype tail = 0;
  while (tail < limit - head && before_[before_.size() - 1 - tail] == input[input.size() - 1 - tail]) ++tail;
  const QString inserted = input.mid(head, input.size() - head - tail);
  QString digits = QString::fromStdString(FilterDigits(inserted.toStdString()));
  digits.truncate(std::max<qsizetype>(0, limit_ - head - tail));
  if (digits != inserted) {
    input = input.left(head) + digits + input.right(tail);
    pos = static_cast<int>(head + digits.size());
  }
  return Acceptable;
}

bool DigitFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // With Ctrl held a key is a command (copy, paste, select all), not text.
    if (key->modifiers() & Qt::ControlModifier) return QValidator::eventFilter(watched, event);
    // Delete edits like Backspace; X11 gives it the text DEL (127), which is
    // no typed character.
    if (key->key() == Qt::Key_Delete) return QValidator::eventFilter(watched, event);
    const QString text = key->text();
    const auto codes = text.toUcs4();
    const bool pass = std::all_of(codes.begin(), codes.end(), [](char32_t c) { return IsNumericKey(c); });
    if (!pass) return true;  // the key is dropped, as if never typed
  }
  return QValidator::eventFilter(watched, event);
}

}  // namespace zelpaq::gui
