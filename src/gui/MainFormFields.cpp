// SPDX-License-Identifier: GPL-3.0-or-later
// Between the record and the controls. The byte rules live in the core
// (ImageToForm / FormToImage over FormFields, driven by the field table); here
// values only move between FormFields and the controls the table names. Also
// the exit rules of the numeric fields.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>
#include <algorithm>
#include <bit>
#include <vector>

#include "CoreTexts.h"
#include "DigitFilter.h"
#include "MainForm.h"
#include "image/FieldTable.h"

namespace zelpaq::gui {

namespace {

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

// The name the window gives a field (as its caption reads), for messages.
QString FieldName(const QLineEdit* edit) { return edit->accessibleName(); }

int CheckedIndex(const std::vector<QRadioButton*>& group) {
  for (std::size_t i = 0; i < group.size(); ++i) {
    if (group[i]->isChecked()) return static_cast<int>(i);
  }
  return zelpaq::kNoChoice;
}

void CheckIndex(const std::vector<QRadioButton*>& group, int index) {
  if (index >= 0 && index < static_cast<int>(group.size())) {
    group[static_cast<std::size_t>(index)]->setChecked(true);
    return;
  }
  // No button: the group's exclusiveness would keep one checked.
  for (QRadioButton* button : group) {
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
  }
}

}  // namespace

void MainForm::BindFields() {
  boundFields_.clear();
  for (const zelpaq::ImageField& field : zelpaq::ImageFields()) {
    std::vector<QWidget*> controls;
    for (const std::string& name : field.controls) {
      auto* control = findChild<QWidget*>(QString::fromStdString(name));
      if (control == nullptr) qFatal("field %s: the window has no control %s", field.key.c_str(), name.c_str());
      controls.push_back(control);
    }
    BoundField bound{&field};
    bool fits = controls.size() == 1;
    if (field.kind == zelpaq::FieldKind::Flag) {
      bound.box = fits ? qobject_cast<QCheckBox*>(controls[0]) : nullptr;
      fits = bound.box != nullptr;
    } else if (field.kind == zelpaq::FieldKind::Choice) {
      bound.list = fits ? qobject_cast<QComboBox*>(controls[0]) : nullptr;
      if (bound.list == nullptr) {
        for (QWidget* control : controls) bound.buttons.push_back(qobject_cast<QRadioButton*>(control));
        fits = bound.buttons.size() == field.choices.size() &&
               std::find(bound.buttons.begin(), bound.buttons.end(), nullptr) == bound.buttons.end();
      }
    } else {
      bound.edit = fits ? qobject_cast<QLineEdit*>(controls[0]) : nullptr;
      fits = bound.edit != nullptr;
    }
    if (!fits) qFatal("field %s: its controls are not of the kind it needs", field.key.c_str());
    // A screen reader reads the field's help after the control's name.
    for (QWidget* control : controls) control->setAccessibleDescription(CoreText(field.help));
    boundFields_.push_back(std::move(bound));
  }
  // Every change of a control can change the modified mark and whether a
  // field still keeps a code it cannot show.
  for (const BoundField& bound : boundFields_) {
    if (bound.edit != nullptr) connect(bound.edit, &QLineEdit::textChanged, this, &MainForm::OnFieldEdited);
    if (bound.box != nullptr) connect(bound.box, &QCheckBox::toggled, this, &MainForm::OnFieldEdited);
    if (bound.list != nullptr) {
      connect(bound.list, &QComboBox::currentIndexChanged, this, &MainForm::OnFieldEdited);
    }
    for (QRadioButton* button : bound.buttons) connect(button, &QRadioButton::toggled, this, &MainForm::OnFieldEdited);
  }
}

zelpaq::FormFields MainForm::ControlsToFields() const {
  zelpaq::FormFields f;
  for (const BoundField& bound : boundFields_) {
    const zelpaq::ImageField& field = *bound.field;
    if (bound.box != nullptr) {
      zelpaq::ValueOf<bool>(field, f) = bound.box->isChecked();
    } else if (bound.list != nullptr) {
      zelpaq::ValueOf<int>(field, f) = bound.list->currentIndex();
    } else if (!bound.buttons.empty()) {
      zelpaq::ValueOf<int>(field, f) = CheckedIndex(bound.buttons);
    } else if (field.kind == zelpaq::FieldKind::Text) {
      // One byte per character, as the record keeps them.
      zelpaq::ValueOf<std::string>(field, f) = bound.edit->text().toLatin1().toStdString();
    } else {
      zelpaq::ValueOf<std::string>(field, f) = Text(bound.edit);
    }
  }
  return f;
}

void MainForm::FieldsToControls(const zelpaq::FormFields& f) {
  for (const BoundField& bound : boundFields_) ShowFieldValue(bound, f);
}

void MainForm::ShowFieldValue(const BoundField& bound, const zelpaq::FormFields& f) {
  const zelpaq::ImageField& field = *bound.field;
  if (bound.box != nullptr) {
    bound.box->setChecked(zelpaq::ValueOf<bool>(field, f));
  } else if (bound.list != nullptr) {
    const int index = zelpaq::ValueOf<int>(field, f);
    bound.list->setCurrentIndex(index >= 0 && index < bound.list->count() ? index : -1);
  } else if (!bound.buttons.empty()) {
    CheckIndex(bound.buttons, zelpaq::ValueOf<int>(field, f));
  } else {
    const std::string& text = zelpaq::ValueOf<std::string>(field, f);
    const QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // Numeric fields show their text as it is, nibbles above 9 included.
    if (field.kind == zelpaq::FieldKind::Text) {
      bound.edit->setText(shown);
    } else {
      DigitFilter::SetText(bound.edit, shown);
    }
  }
}

void MainForm::ImageToForm(const std::uint8_t* record) {
  zelpaq::FormFields fields;
  zelpaq::ImageToForm(record, false, fields);
  FieldsToControls(fields);
  OnFieldEdited();
}

// A field the user has left as the image shows it keeps the image's bits, so
// a code no control can show goes back as it came.
std::optional<std::string> MainForm::FormToImage() { return zelpaq::CollectEdits(ControlsToFields(), PagerImage); }

void MainForm::OnFieldEdited() {
  RecordFieldEdit();
  setWindowModified(hasUnsavedEdits());
  ShowKeptCodes();
}

void MainForm::ShowKeptCodes() {
  const zelpaq::FormFields now = ControlsToFields();
  for (const BoundField& bound : boundFields_) {
    const zelpaq::ImageField& field = *bound.field;
    QString hint;
    if (!zelpaq::IsEdited(field, now, PagerImage) && zelpaq::HoldsUnshownCode(field, PagerImage)) {
      QString code;
      if (field.kind == zelpaq::FieldKind::Text) {
        QStringList bytes;
        for (const zelpaq::FieldBits& b : field.bits)
          bytes << QString("%1").arg(static_cast<uint>(PagerImage[b.byte]), 2, 16, QChar('0'));
        code = bytes.join(' ').toUpper();
      } else {
        int bits = 0;
        for (const zelpaq::FieldBits& b : field.bits) bits += std::popcount(b.mask);
        code = "0x" +
               QString("%1").arg(zelpaq::FieldCode(field, PagerImage.data()), (bits + 3) / 4, 16, QChar('0')).toUpper();
      }
      hint = tr("The image holds %1 here, which this field cannot show. It is kept as it is until you change "
                "the field.")
                 .arg(code);
    }
    std::vector<QWidget*> controls{bound.edit, bound.box, bound.list};
    for (QRadioButton* button : bound.buttons) controls.push_back(button);
    // A group with no button checked shows its hint over the whole group.
    if (!bound.buttons.empty()) controls.push_back(bound.buttons.front()->parentWidget());
    for (QWidget* control : controls) {
      if (control != nullptr) control->setToolTip(hint);
    }
  }
}

void MainForm::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, this);
  box.setObjectName("ErrorBox");
  box.setTextFormat(Qt::PlainText);  // file names and typed text are shown as they are
  box.exec();
}

void MainForm::MarkSaved() {
  savedFields_ = ControlsToFields();
  OnFieldEdited();
}

bool MainForm::hasUnsavedEdits() const { return ControlsToFields() != savedFields_; }

std::vector<QLineEdit*> MainForm::NumericEdits() const {
  std::vector<QLineEdit*> edits;
  for (const BoundField& bound : boundFields_) {
    if (bound.edit != nullptr && bound.field->kind != zelpaq::FieldKind::Text) edits.push_back(bound.edit);
  }
  return edits;
}

int MainForm::PageOf(const QWidget* widget) const {
  for (int page = 0; page < PageControl->count(); ++page) {
    if (PageControl->widget(page)->isAncestorOf(widget)) return page;
  }
  return -1;
}

std::optional<MainForm::FieldError> MainForm::ApplyExitRule(QLineEdit* edit) {
  const auto bound =
      std::find_if(boundFields_.begin(), boundFields_.end(), [edit](const BoundField& b) { return b.edit == edit; });
  // Only the numeric fields have exit rules.
  if (bound == boundFields_.end() || bound->field->kind == zelpaq::FieldKind::Text) return std::nullopt;
  const std::string text = Text(edit);
  zelpaq::ExitResult result = zelpaq::FieldExit(*bound->field, text);
  if (result.error) {
    // The conversion's own message does not say which field it is about.
    if (*result.error == zelpaq::NotAnIntegerMessage(text)) {
      return FieldError{tr("%1: %2").arg(FieldName(edit), CoreText(*result.error)), true};
    }
    return FieldError{CoreText(*result.error)};
  }
  DigitFilter::SetText(edit, QString::fromStdString(result.text));
  return std::nullopt;
}

void MainForm::ShowFieldError(QLineEdit* edit, const QString& message, bool sendBack) {
  inExitRule_ = true;
  // The field's page comes forward before the message, so the message is
  // seen over the field it is about, wherever the user had gone.
  if (sendBack) ShowPage(PageOf(edit));
  ShowError(message);
  if (sendBack) edit->setFocus(Qt::OtherFocusReason);
  inExitRule_ = false;
}

void MainForm::RunExitRule(QLineEdit* edit) {
  if (inExitRule_) return;
  if (auto error = ApplyExitRule(edit)) {
    // A range error sends the user back to the field; text that is no number
    // at all only gets its message.
    ShowFieldError(edit, error->message, !error->notANumber);
  }
}

bool MainForm::CheckFields() {
  ++fieldChecks_;
  std::vector<QLineEdit*> order;
  const auto edits = NumericEdits();
  // The focused field first: its rule is the one the user is waiting on.
  if (auto* focused = qobject_cast<QLineEdit*>(focusWidget());
      std::find(edits.begin(), edits.end(), focused) != edits.end()) {
    order.push_back(focused);
  }
  for (QLineEdit* edit : edits) {
    if (order.empty() || edit != order.front()) order.push_back(edit);
  }
  for (QLineEdit* edit : order) {
    if (auto error = ApplyExitRule(edit)) {
      // Nothing is collected from a field in this state, so the user is
      // sent to it whatever the reason.
      ShowFieldError(edit, error->message, true);
      return false;
    }
  }
  return true;
}

}  // namespace zelpaq::gui
