// SPDX-License-Identifier: GPL-3.0-or-later
// The small modal dialog that asks for up to four digits (File > Password,
// File > Auto..). Created for one use and destroyed after it.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelpaq::gui {

class TEditDlg final : public QDialog {
  Q_OBJECT
 public:
  explicit TEditDlg(QWidget* owner);

  QLabel* Label1;
  QLineEdit* NumbEdit;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  bool Accepted = false;  // true only when closed with OK

 private:
  void OKBtnClick();
  void CancelBtnClick();
};

}  // namespace zelpaq::gui
