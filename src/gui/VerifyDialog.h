// SPDX-License-Identifier: GPL-3.0-or-later
// What Program > Verify found: that the pager holds what the fields show, or
// each field in which it differs (field, pager, window), then the bytes no
// field shows. Modal, created for one use.
#pragma once

#include <QDialog>

#include "image/ImageCompare.h"

class QLabel;
class QTableWidget;

namespace zelpaq::gui {

class VerifyDialog final : public QDialog {
  Q_OBJECT
 public:
  // `differences` compares the pager's record (the first side) with the
  // window's image (the second); `legacy`: the pager keeps the legacy
  // layout, so bytes 42-45 were not compared.
  VerifyDialog(QWidget* owner, const zelpaq::ImageDifferences& differences, bool legacy);

  // The one-line verdict, for the status bar as well.
  static QString Summary(const zelpaq::ImageDifferences& differences);

 private:
  void AddRow(const QString& field, const QString& pager, const QString& window);

  QTableWidget* table_;
};

}  // namespace zelpaq::gui
