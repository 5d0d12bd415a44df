// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu: a new record, image files, and the two settings asked for in
// the entry dialog (programming password, auto-ID step).
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "CoreTexts.h"
#include "DigitFilter.h"
#include "EditDlg.h"
#include "MainForm.h"
#include "Version.h"
#include "files/SameFile.h"
#include "image/ImageFile.h"

namespace zelpaq::gui {

namespace {

// The pattern in brackets is what the dialog filters by: translations keep it.
constexpr const char* kFilter = QT_TRANSLATE_NOOP("zelpaq::gui::MainForm", "Pocsag File(*.psg)");

void SetUpFileDialog(QFileDialog& dialog, const char* name, QFileDialog::AcceptMode mode) {
  dialog.setObjectName(name);
  dialog.setAcceptMode(mode);
  dialog.setNameFilter(MainForm::tr(kFilter));
  dialog.setDefaultSuffix("psg");
  // Open may name a file that does not exist (it is then reported as not
  // opened); Save asks itself before replacing a file (MayReplace), since
  // the file the fields came from is replaced without a question.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
}

// The window's message for a file that cannot be opened or saved, in its
// language; the reason comes from the system.
QString FileErrorText(const zelpaq::ImageFileError& e) {
  const bool save = e.action() == zelpaq::ImageFileError::Action::Save;
  const std::string standard = std::string(save ? " " : "") + "Open File " + e.path() + " Error! (" + e.reason() + ")";
  if (e.what() != standard) return QString::fromLocal8Bit(e.what());
  return (save ? " " : "") +
         MainForm::tr("Open File %1 Error! (%2)")
             .arg(QString::fromLocal8Bit(e.path().c_str()), QString::fromLocal8Bit(e.reason().c_str()));
}

}  // namespace

// New and Open are refused while a command runs (their items are disabled
// then too): a Write or ReWrite owns the image until it ends.
void MainForm::FileNewClick() {
  if (commandRunning() || !MaySaveChanges()) return;
  LoadNewImage();
}

void MainForm::LoadNewImage() {
  LoadImage(tr("New"), zelpaq::NewImage(), QString(), tr("Untitled"), QString());
  ShowPage(0);
}

void MainForm::FileOpenClick() {
  if (commandRunning() || !MaySaveChanges()) return;
  QFileDialog dialog(this, tr("Open File"), QDir::currentPath());
  SetUpFileDialog(dialog, "OpenDialog", QFileDialog::AcceptOpen);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  LoadFile(dialog.selectedFiles().constFirst());
}

bool MainForm::ReadImageFile(const QString& name, zelpaq::PagerImage& image, std::uintmax_t* length) {
  const std::string path = QFile::encodeName(name).toStdString();
  try {
    // As the command line reads an image: not through another user's link,
    // and not while another program writes it (a read into it).
    const zelpaq::FileLock lock = zelpaq::ClaimImageFile(path, zelpaq::LockMode::Shared);
    const std::uintmax_t size = zelpaq::LoadImageFile(path, image);
    if (length != nullptr) *length = size;
  } catch (const zelpaq::ImageFileError& e) {
    ShowError(FileErrorText(e));
    return false;
  } catch (const zelpaq::FileError& e) {  // a link another user laid
    ShowError(FileErrorText(zelpaq::ImageFileError(zelpaq::ImageFileError::Action::Open, path, e.reason())));
    return false;
  } catch (const zelpaq::FileInUseError& e) {
    ShowError(QString::fromLocal8Bit(e.what()));
    return false;
  }
  return true;
}

bool MainForm::LoadFile(const QString& name) {
  std::uintmax_t length = 0;
  // A short file leaves the rest of the image as it was.
  zelpaq::PagerImage image = PagerImage;
  if (!ReadImageFile(name, image, &length)) return false;
  LoadImage(tr("Open"), image, name, QFileInfo(name).fileName(), name);
  // A warning about the file opened before goes with it.
  if (!lengthWarning_.isEmpty() && StatusPanel[2]->text() == lengthWarning_) ShowHint(QString());
  lengthWarning_.clear();
  if (length == zelpaq::kImageSize) return true;

  const auto size = static_cast<qulonglong>(length);
  lengthWarning_ = tr("Warning: %1 is %2 bytes long, not %3").arg(name).arg(size).arg(zelpaq::kImageSize);
  ShowHint(lengthWarning_);
  const QString what =
      length > zelpaq::kImageSize
          ? tr("Its first %1 bytes were loaded; the bytes past %1 are ignored.").arg(zelpaq::kImageSize)
          : tr("Its %1 bytes were loaded over the first %1 of the image; the rest of the "
               "image is kept as it was.")
                .arg(size);
  QMessageBox box(QMessageBox::Warning, QString(),
                  tr("%1 is %2 bytes long, not %3.\n%4").arg(name).arg(size).arg(zelpaq::kImageSize).arg(what),
                  QMessageBox::Ok, this);
  box.setObjectName("LengthWarningBox");
  box.setTextFormat(Qt::PlainText);
  box.exec();
  return true;
}

bool MainForm::FileSaveClick() {
  if (!CheckFields()) return false;
  if (auto error = FormToImage()) {
    ShowError(CoreText(*error));
    return false;
  }
  // The image's own name is proposed (the file it came from, or one for a
  // pager's record); a file the user does not want replaced brings the
  // dialog back.
  QString name = proposedFile_;
  for (;;) {
    QFileDialog dialog(this, tr("Save File"), QDir::currentPath());
    SetUpFileDialog(dialog, "SaveDialog", QFileDialog::AcceptSave);
    if (!name.isEmpty()) dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    name = dialog.selectedFiles().constFirst();
    if (MayReplace(name)) break;
    if (closeWithoutAsking_) return false;  // a signal cancelled the question: no dialog again
  }

  // The command line's save: links and files in shared folders judged on
  // what is opened, a file another program holds refused (FileInUseError).
  try {
    zelpaq::SaveImageFile(QFile::encodeName(name).toStdString(), PagerImage);
  } catch (const zelpaq::ImageFileError& e) {
    ShowError(FileErrorText(e));
    return false;
  } catch (const zelpaq::FileInUseError& e) {
    ShowError(QString::fromLocal8Bit(e.what()));
    return false;
  }
  CurrentFileName = name;
  NameImage(QFileInfo(name).fileName(), name);
  MarkSaved();
  return true;
}

void MainForm::NameImage(const QString& name, const QString& proposedFile) {
  imageName_ = name;
  proposedFile_ = proposedFile;
  // The caption stays as the window has always had it, after the name.
  setWindowTitle(name + "[*] - " + QStringLiteral("MIRVAQ  Ver:") + QLatin1String(zelpaq::kVersion));
}

bool MainForm::MayReplace(const QString& name) {
  // Only a regular file is replaced; the save refuses anything else itself.
  if (!QFileInfo(name).isFile()) return true;
  if (!CurrentFileName.isEmpty()) {
    try {
      if (zelpaq::SameFile(QFile::encodeName(name).toStdString(), QFile::encodeName(CurrentFileName).toStdString())) {
        return true;
      }
    } catch (const zelpaq::FileError&) {
      // A loop of links is no file the fields came from.
    }
  }
  QMessageBox box(QMessageBox::Warning, QString(), tr("%1 already exists.\nReplace it?").arg(name),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName("ReplaceBox");
  box.setTextFormat(Qt::PlainText);
  box.button(QMessageBox::Yes)->setText(tr("Replace"));
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool MainForm::MaySaveChanges() {
  if (!hasUnsavedEdits()) return true;
  QMessageBox box(QMessageBox::Warning, QString(), tr("Save changes to %1?").arg(imageName_),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setObjectName("SaveChangesBox");
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return FileSaveClick();
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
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
  if (auto digits = AskFourDigits(tr("Password"), tr("Enter 4 Digit For Password(0000-9999)"), ProgPassword, true)) {
    ProgPassword = *digits;
    ProgPasswordBcd = zelpaq::PackPasswordBcd(ProgPassword.toStdString());
    PublishRunSettings();
    ShowSettings();
  }
}

void MainForm::FileAutoClick() {
  if (auto digits = AskFourDigits(tr("Auto ID"), tr("Enter 4 Digit For Auto ID(0000-9999)"), AutoIdText)) {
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
