// SPDX-License-Identifier: GPL-3.0-or-later
#include "UndoSteps.h"

#include <utility>
#include <variant>

namespace zelpaq::gui {

LoadStep::LoadStep(const QString& text, LoadedImage before, LoadedImage after, Apply apply)
    : QUndoCommand(text), before_(std::move(before)), after_(std::move(after)), apply_(std::move(apply)) {}

void LoadStep::undo() { apply_(before_); }

void LoadStep::redo() {
  if (std::exchange(done_, false)) return;
  apply_(after_);
}

FieldStep::FieldStep(const QString& text, const zelpaq::ImageField* field, unsigned typing, zelpaq::FormFields before,
                     zelpaq::FormFields after, ApplyFields apply)
    : QUndoCommand(text),
      field_(field),
      typing_(typing),
      before_(std::move(before)),
      after_(std::move(after)),
      apply_(std::move(apply)) {}

bool FieldStep::mergeWith(const QUndoCommand* other) {
  const auto* next = static_cast<const FieldStep*>(other);
  if (sealed_ || field_ == nullptr || typing_ == 0 || next->field_ != field_ || next->typing_ != typing_) return false;
  after_ = next->after_;
  // Typed back to what it was: no step is left.
  setObsolete(before_ == after_);
  return true;
}

void FieldStep::undo() {
  sealed_ = true;
  apply_(after_, before_);
}

void FieldStep::redo() {
  if (std::exchange(done_, false)) return;
  sealed_ = true;
  apply_(before_, after_);
}

const zelpaq::ImageField* OnlyChangedField(const zelpaq::FormFields& a, const zelpaq::FormFields& b) {
  const zelpaq::ImageField* changed = nullptr;
  for (const zelpaq::ImageField& field : zelpaq::ImageFields()) {
    if (zelpaq::SameValue(field, a, b)) continue;
    if (changed != nullptr) return nullptr;
    changed = &field;
  }
  return changed;
}

void CopyField(const zelpaq::ImageField& field, const zelpaq::FormFields& from, zelpaq::FormFields& to) {
  auto source = field.slot(const_cast<zelpaq::FormFields&>(from), field.index);  // only read
  std::visit([&source](auto* target) { *target = *std::get<decltype(target)>(source); }, field.slot(to, field.index));
}

}  // namespace zelpaq::gui
