// SPDX-License-Identifier: GPL-3.0-or-later
// File > Backups...: a pager record kept after a read, loaded into the fields
// as Open loads a file, as one undo step. It is named for the pager, not for
// its file, so Save never replaces a backup without asking.
#include <QFileInfo>

#include "BackupsDlg.h"
#include "MainForm.h"
#include "backups/BackupStore.h"
#include "files/RegularFile.h"
#include "image/FormFields.h"

namespace zelpaq::gui {

void MainForm::FileBackupsClick() {
  if (commandRunning()) return;
  const zelpaq::BackupStore store(zelpaq::BackupStore::DefaultFolder());
  const QString folder = QFile::decodeName(store.folder().c_str());
  std::vector<zelpaq::BackupEntry> entries;
  try {
    entries = store.list();
  } catch (const zelpaq::FileError& e) {
    ShowError(tr("The backups in %1 cannot be listed: %2").arg(folder, QString::fromLocal8Bit(e.reason().c_str())));
    return;
  }
  BackupsDlg dialog(entries, folder, this);
  if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty()) return;
  const QString path = dialog.chosen();
  if (!MaySaveChanges()) return;
  zelpaq::PagerImage image = PagerImage;
  if (!ReadImageFile(path, image)) return;
  const QString id1 = QString::fromStdString(zelpaq::IdText(zelpaq::ReadId(image.data(), 0)));
  LoadImage(tr("Backup"), image, QString(), tr("backup of ID1 %1").arg(id1), QString("pager-%1.psg").arg(id1));
}

}  // namespace zelpaq::gui
