// SPDX-License-Identifier: GPL-3.0-or-later
#include "InsertFilter.h"

#include <QLineEdit>
#include <algorithm>

namespace zelpaq::gui {

InsertFilter::InsertFilter(QLineEdit* edit, int limit)
    : QValidator(edit), edit_(edit), limit_(limit), before_(edit->text()) {
  connect(edit, &QLineEdit::textChanged, this, [this] { before_ = edit_->text(); });
  edit->setMaxLength(32767);
  edit->setValidator(this);
}

InsertFilter* InsertFilter::Of(QLineEdit* edit) {
  // The validator is the filter's own, handed out as const by QLineEdit.
  return const_cast<InsertFilter*>(qobject_cast<const InsertFilter*>(edit->validator()));
}

void InsertFilter::SetLimit(QLineEdit* edit, int limit) {
  if (InsertFilter* filter = Of(edit)) filter->limit_ = limit;
}

void InsertFilter::SetText(QLineEdit* edit, const QString& text) {
  InsertFilter* filter = Of(edit);
  if (filter == nullptr) {
    edit->setText(text);
    return;
  }
  filter->bypass_ = true;
  edit->setText(text);
  filter->bypass_ = false;
  filter->before_ = edit->text();
}

QValidator::State InsertFilter::validate(QString& input, int& pos) const {
  if (bypass_) return Acceptable;
  const qsizetype limit = std::min(before_.size(), input.size());
  qsizetype head = 0;
  while (head < limit && before_[head] == input[head]) ++head;
  qsizetype tail = 0;
  while (tail < limit - head && before_[before_.size() - 1 - tail] == input[input.size() - 1 - tail]) ++tail;
  const QString inserted = input.mid(head, input.size() - head - tail);
  QString kept = keep(inserted);
  kept.truncate(std::max<qsizetype>(0, limit_ - head - tail));
  if (kept != inserted) {
    input = input.left(head) + kept + input.right(tail);
    pos = static_cast<int>(head + kept.size());
  }
  return Acceptable;
}

}  // namespace zelpaq::gui
