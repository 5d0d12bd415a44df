// SPDX-License-Identifier: GPL-3.0-or-later
// File > Backups...: the pager records kept after each read, newest first,
// with the time of the read, ID1, the pager's layout and the file. Load (or
// a double click) chooses one.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "backups/BackupStore.h"

class QDialogButtonBox;
class QTreeWidget;

namespace zelpaq::gui {

class BackupsDlg final : public QDialog {
  Q_OBJECT
 public:
  BackupsDlg(const std::vector<zelpaq::BackupEntry>& entries, const QString& folder, QWidget* owner);

  // The file chosen, once the dialog was accepted.
  QString chosen() const;

  QTreeWidget* List;
  QDialogButtonBox* Buttons;
};

}  // namespace zelpaq::gui
