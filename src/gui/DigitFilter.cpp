#include "DigitFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "image/EntryRules.h"

namespace zelpaq::gui {

DigitFilter::DigitFilter(QLineEdit* edit) : QValidator(edit), edit_(edit), before_(edit->text()) {
  connect(edit, &QLineEdit::textChanged, this, [this] { before_ = edit_->text(); });
  edit->installEventFilter(this);
}

void DigitFilter::Attach(QLineEdit* edit) {
  edit->setValidator(new DigitFilter(edit));
}

void DigitFilter::SetText(QLineEdit* edit, const QString& text) {
  auto* filter = qobject_cast<const DigitFilter*>(edit->validator());
  if (filter == nullptr) {
    edit->setText(text);
    return;
  }
  auto* self = const_cast<DigitFilter*>(filter);
  self->bypass_ = true;
  edit->setText(text);
  self->bypass_ = false;
  self->before_ = edit->text();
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
  const QString digits = QString::fromStdString(FilterDigits(inserted.toStdString()));
  if (digits != inserted) {
    input = input.left(head) + digits + input.right(tail);
    pos = static_cast<int>(head + digits.size());
  }
  return Acceptable;
}

bool DigitFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    const auto codes = text.toUcs4();
    const bool pass = std::all_of(codes.begin(), codes.end(), [](char32_t c) { return IsNumericKey(c); });
    if (!pass) return true;  // the key is dropped, as if never typed
  }
  return QValidator::eventFilter(watched, event);
}

}  // namespace zelpaq::gui
