// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackupsDlg.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "image/FormFields.h"

namespace zelpaq::gui {

namespace {

constexpr int kPathRole = Qt::UserRole;

QString LayoutText(zelpaq::Layout layout) {
  return layout == zelpaq::Layout::Legacy ? BackupsDlg::tr("legacy") : BackupsDlg::tr("current");
}

}  // namespace

BackupsDlg::BackupsDlg(const std::vector<zelpaq::BackupEntry>& entries, const QString& folder, QWidget* owner)
    : QDialog(owner) {
  setObjectName("BackupsDlg");
  setWindowTitle(tr("Backups"));
  auto* where = new QLabel(tr("Pager records kept after each read, in %1").arg(folder), this);
  where->setObjectName("BackupFolder");
  where->setTextFormat(Qt::PlainText);
  where->setWordWrap(true);

  List = new QTreeWidget(this);
  List->setObjectName("BackupList");
  List->setRootIsDecorated(false);
  List->setAllColumnsShowFocus(true);
  List->setHeaderLabels({tr("Time"), tr("ID1"), tr("Layout"), tr("File")});
  // Newest first: the record wanted back is most often the last one read.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const QDateTime time = QDateTime::fromSecsSinceEpoch(it->time.time_since_epoch().count()).toLocalTime();
    const QString path = QFile::decodeName(it->path.c_str());
    auto* row = new QTreeWidgetItem(
        List, {time.toString("yyyy-MM-dd HH:mm:ss"), QString::fromStdString(zelpaq::IdText(it->id1)),
               LayoutText(it->layout), QFile::decodeName(it->path.filename().c_str())});
    row->setData(0, kPathRole, path);
    row->setToolTip(3, path);
  }
  for (int column = 0; column < List->columnCount(); ++column) List->resizeColumnToContents(column);
  if (List->topLevelItemCount() > 0) List->setCurrentItem(List->topLevelItem(0));

  Buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
  Buttons->setObjectName("BackupButtons");
  QPushButton* load = Buttons->button(QDialogButtonBox::Open);
  load->setText(tr("&Load"));
  load->setEnabled(List->currentItem() != nullptr);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(List, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(List, &QTreeWidget::currentItemChanged, this,
          [load](const QTreeWidgetItem* current) { load->setEnabled(current != nullptr); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(where);
  layout->addWidget(List, 1);
  layout->addWidget(Buttons);
  resize(List->header()->length() + 60, 360);
}

QString BackupsDlg::chosen() const {
  const QTreeWidgetItem* row = List->currentItem();
  return row != nullptr ? row->data(0, kPathRole).toString() : QString();
}

}  // namespace zelpaq::gui
