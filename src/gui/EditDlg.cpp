// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DigitFilter.h"

namespace zelpaq::gui {

TEditDlg::TEditDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint) {
  setObjectName("EditDlg");
  setWindowTitle(tr("Password Dialog"));

  Label1 = new QLabel(tr("Enter password:"), this);
  Label1->setObjectName("Label1");
  NumbEdit = new QLineEdit(this);
  NumbEdit->setObjectName("NumbEdit");
  Label1->setBuddy(NumbEdit);
  DigitFilter::Attach(NumbEdit, 4);
  // Wide enough for the longest prompt, like the stored design's 303 of 322.
  NumbEdit->setMinimumWidth(NumbEdit->fontMetrics().averageCharWidth() * 36);

  OKBtn = new QPushButton(tr("OK"), this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(tr("Cancel"), this);
  CancelBtn->setObjectName("CancelBtn");
  connect(OKBtn, &QPushButton::clicked, this, &TEditDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TEditDlg::CancelBtnClick);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addStretch(2);
  buttons->addWidget(CancelBtn);
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(NumbEdit);
  layout->addSpacing(layout->spacing() * 2);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  setTabOrder(NumbEdit, OKBtn);
  setTabOrder(OKBtn, CancelBtn);
  NumbEdit->setFocus();
}

void TEditDlg::OKBtnClick() {
  Accepted = true;
  accept();
}

// Esc and the close box end up here too, through reject().
void TEditDlg::CancelBtnClick() {
  Accepted = false;
  reject();
}

}  // namespace zelpaq::gui
