// Between the record and the controls. The byte rules live in the core
// (ImageToForm / FormToImage over FormFields); here values only move between
// FormFields and the widgets. Also the exit rules of the numeric fields.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include "DigitFilter.h"
#include "MainForm.h"

namespace zelpaq::gui {

namespace {

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

int CheckedIndex(const std::array<QRadioButton*, 3>& group) {
  for (int i = 0; i < 3; ++i) {
    if (group[i]->isChecked()) return i;
  }
  return zelpaq::kNoChoice;
}

void CheckIndex(const std::array<QRadioButton*, 3>& group, int index) {
  if (index >= 0 && index < 3) {
    group[index]->setChecked(true);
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

std::array<QCheckBox*, 10> MainForm::OptionBoxes() const {
  return {RFInv, UrdAlarm, DateDisp, MsgSwitch, Msg2Line, NumbChar, Private4Bit, ManualID, TestMode, LcdOff};
}

zelpaq::FormFields MainForm::ControlsToFields() const {
  zelpaq::FormFields f;
  // One byte per character, as the record keeps them.
  f.logo = LogoEdit->text().toLatin1().toStdString();
  for (int i = 0; i < 6; ++i) {
    f.idText[i] = Text(IDEdit[i]);
    f.idEnabled[i] = IDEnb[i]->isChecked();
    f.idPublic[i] = IDType[i]->isChecked();
  }
  f.language = ComboBox->currentIndex();
  f.password = Text(PwdEdit);
  f.unreadAlarm = Text(UnReadEdit);
  f.sequentialTime = Text(SequEdit);
  f.lcdLevel = Text(LCDLevelEdit);
  const auto boxes = OptionBoxes();
  for (std::size_t i = 0; i < boxes.size(); ++i) f.*zelpaq::kOptionFlags[i].field = boxes[i]->isChecked();
  for (int g = 0; g < 4; ++g) f.funType[g] = CheckedIndex(Fun[g]);
  f.baud = CheckedIndex(Bps);
  return f;
}

void MainForm::FieldsToControls(const zelpaq::FormFields& f) {
  LogoEdit->setText(QString::fromLatin1(f.logo.data(), static_cast<qsizetype>(f.logo.size())));
  for (int i = 0; i < 6; ++i) {
    DigitFilter::SetText(IDEdit[i], QString::fromStdString(f.idText[i]));
    IDEnb[i]->setChecked(f.idEnabled[i]);
    IDType[i]->setChecked(f.idPublic[i]);
  }
  ComboBox->setCurrentIndex(f.language >= 0 && f.language < ComboBox->count() ? f.language : -1);
  DigitFilter::SetText(PwdEdit, QString::fromLatin1(f.password.c_str()));
  DigitFilter::SetText(UnReadEdit, QString::fromLatin1(f.unreadAlarm.c_str()));
  DigitFilter::SetText(SequEdit, QString::fromLatin1(f.sequentialTime.c_str()));
  DigitFilter::SetText(LCDLevelEdit, QString::fromLatin1(f.lcdLevel.c_str()));
  const auto boxes = OptionBoxes();
  for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(f.*zelpaq::kOptionFlags[i].field);
  for (int g = 0; g < 4; ++g) CheckIndex(Fun[g], f.funType[g]);
  CheckIndex(Bps, f.baud);
}

void MainForm::ImageToForm(const std::uint8_t* record) {
  // Codes with no control leave the control as it was, so start from what it shows.
  zelpaq::FormFields fields = ControlsToFields();
  zelpaq::ImageToForm(record, false, fields);
  FieldsToControls(fields);
}

std::optional<std::string> MainForm::FormToImage() {
  return zelpaq::FormToImage(ControlsToFields(), PagerImage);
}

void MainForm::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, this);
  box.setObjectName("ErrorBox");
  box.exec();
}

void MainForm::RunExitRule(QLineEdit* edit) {
  if (inExitRule_) return;
  const std::string text = Text(edit);
  const bool isId = std::find(IDEdit.begin(), IDEdit.end(), edit) != IDEdit.end();
  if (isId || edit == LCDLevelEdit) {
    const zelpaq::ExitResult result = isId ? zelpaq::IdExit(text) : zelpaq::LcdLevelExit(text);
    if (!result.error) {
      DigitFilter::SetText(edit, QString::fromStdString(result.text));
      return;
    }
    inExitRule_ = true;
    ShowError(QString::fromStdString(*result.error));
    // A range error sends the user back to the field; text that is no number
    // at all only gets its message.
    if (*result.error != zelpaq::NotAnIntegerMessage(text) && edit->isVisible()) edit->setFocus(Qt::OtherFocusReason);
    inExitRule_ = false;
  } else if (edit == PwdEdit) {
    DigitFilter::SetText(edit, QString::fromStdString(zelpaq::PasswordExit(text)));
  } else if (edit == UnReadEdit || edit == SequEdit) {
    DigitFilter::SetText(edit, QString::fromStdString(zelpaq::DigitExit(text)));
  }
}

}  // namespace zelpaq::gui
