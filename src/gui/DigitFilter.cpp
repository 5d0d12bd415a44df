// SPDX-License-Identifier: GPL-3.0-or-later
#include "DigitFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "image/EntryRules.h"

namespace zelpaq::gui {

DigitFilter::DigitFilter(QLineEdit* edit, int limit) : InsertFilter(edit, limit) { edit->installEventFilter(this); }

void DigitFilter::Attach(QLineEdit* edit, int limit) { new DigitFilter(edit, limit); }

QString DigitFilter::keep(const QString& inserted) const {
  return QString::fromStdString(FilterDigits(inserted.toStdString()));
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
