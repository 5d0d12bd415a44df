// The File menu: a new record, image files, and the two settings asked for in
// the entry dialog (programming password, auto-ID step).
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "DigitFilter.h"
#include "EditDlg.h"
#include "MainForm.h"
#include "image/ImageFile.h"

namespace zelpaq::gui {

namespace {

constexpr const char* kFilter = "Pocsag File(*.psg)";

void SetUpFileDialog(QFileDialog& dialog, const char* name, QFileDialog::AcceptMode mode) {
  dialog.setObjectName(name);
  dialog.setAcceptMode(mode);
  dialog.setNameFilter(kFilter);
  dialog.setDefaultSuffix("psg");
  // Open may name a file that does not exist (it is then reported as not
  // opened); Save replaces a file without asking.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
}

}  // namespace

// New and Open are refused while a command runs (their items are disabled
// then too): a Write or ReWrite owns the image until it ends.
void MainForm::FileNewClick() {
  if (commandRunning()) return;
  PagerImage = zelpaq::NewImage();
  ImageToForm(PagerImage.data());
  ShowPage(0);
}

void MainForm::FileOpenClick() {
  if (commandRunning()) return;
  QFileDialog dialog(this, "Open File", QDir::currentPath());
  SetUpFileDialog(dialog, "OpenDialog", QFileDialog::AcceptOpen);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString name = dialog.selectedFiles().constFirst();

  std::uintmax_t length = 0;
  try {
    length = zelpaq::LoadImageFile(QFile::encodeName(name).toStdString(), PagerImage);
  } catch (const zelpaq::ImageFileError& e) {
    ShowError(QString::fromLocal8Bit(e.what()));
    return;
  }
  ImageToForm(PagerImage.data());
  CurrentFileName = name;
  if (length != zelpaq::kImageSize) {
    ShowHint(QString("Warning: %1 is %2 bytes long, not %3; only the bytes it has were loaded")
                 .arg(name)
                 .arg(length)
                 .arg(zelpaq::kImageSize));
  }
}

void MainForm::FileSaveClick() {
  if (auto error = FormToImage()) {
    ShowError(QString::fromStdString(*error));
    return;
  }
  QFileDialog dialog(this, "Save File", QDir::currentPath());
  SetUpFileDialog(dialog, "SaveDialog", QFileDialog::AcceptSave);
  if (!CurrentFileName.isEmpty()) dialog.selectFile(CurrentFileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString name = dialog.selectedFiles().constFirst();

  try {
    zelpaq::SaveImageFile(QFile::encodeName(name).toStdString(), PagerImage);
  } catch (const zelpaq::ImageFileError& e) {
    ShowError(QString::fromLocal8Bit(e.what()));
    return;
  }
  CurrentFileName = name;
}

std::optional<QString> MainForm::AskFourDigits(const QString& caption, const QString& prompt, const QString& value,
                                               bool secret) {
  TEditDlg dialog(this);
  if (secret) dialog.NumbEdit->setEchoMode(QLineEdit::Password);
  dialog.setWindowTitle(caption);
  dialog.Label1->setText(prompt);
  DigitFilter::SetLimit(dialog.NumbEdit, 4);
  DigitFilter::SetText(dialog.NumbEdit, value);
  dialog.Accepted = false;
  dialog.exec();
  if (!dialog.Accepted) return std::nullopt;
  // The filter lets only digits in, so this holds up to four digits.
  const auto digits = zelpaq::NormalizeFourDigits(dialog.NumbEdit->text().toStdString());
  if (!digits) return std::nullopt;
  return QString::fromStdString(*digits);
}

void MainForm::FilePasswordClick() {
  if (auto digits = AskFourDigits("Password", "Enter 4 Digit For Password(0000-9999)", ProgPassword, true)) {
    ProgPassword = *digits;
    ProgPasswordBcd = zelpaq::PackPasswordBcd(ProgPassword.toStdString());
    PublishRunSettings();
    ShowSettings();
  }
}

void MainForm::FileAutoClick() {
  if (auto digits = AskFourDigits("Auto ID", "Enter 4 Digit For Auto ID(0000-9999)", AutoIdText)) {
    AutoIdText = *digits;
    AutoIdStep = static_cast<std::int32_t>(zelpaq::ParseDecimal(AutoIdText.toStdString()).value_or(0));
    PublishRunSettings();
    ShowSettings();
  }
}

void MainForm::ShowSettings() {
  // The programming password guards the pagers: the panel says that one is
  // set, not which.
  StatusPanel[0]->setText(" P:" + QString(ProgPassword.size(), QChar('*')));
  StatusPanel[1]->setText(" A:" + AutoIdText);
}

}  // namespace zelpaq::gui
