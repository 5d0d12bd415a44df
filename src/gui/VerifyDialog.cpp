// SPDX-License-Identifier: GPL-3.0-or-later
#include "VerifyDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <variant>

#include "CoreTexts.h"

namespace zelpaq::gui {

namespace {

QString Hex(unsigned value, int digits) { return "0x" + QString("%1").arg(value, digits, 16, QChar('0')).toUpper(); }

// A field's value as the window words it: flags as yes or no, a value with no
// name as unknown, the rest as the command line shows it (a language by its
// translated name); a code where the value does not tell the field's bits.
QString ValueText(const zelpaq::ShownField& shown) {
  QString text;
  if (const auto* flag = std::get_if<bool>(&shown.value)) {
    text = *flag ? VerifyDialog::tr("yes") : VerifyDialog::tr("no");
  } else if (std::holds_alternative<std::monostate>(shown.value)) {
    text = VerifyDialog::tr("unknown");
  } else {
    zelpaq::ShownField plain = shown;
    plain.code.reset();
    text = CoreText(zelpaq::ShownFieldText(plain));
  }
  if (shown.code) text = VerifyDialog::tr("%1 (code %2)").arg(text, Hex(*shown.code, 2));
  return text;
}

}  // namespace

VerifyDialog::VerifyDialog(QWidget* owner, const zelpaq::ImageDifferences& differences, bool legacy)
    : QDialog(owner), table_(new QTableWidget(0, 3, this)) {
  setObjectName("VerifyDialog");
  setWindowTitle(tr("Verify"));
  auto* layout = new QVBoxLayout(this);
  auto* summary = new QLabel(Summary(differences), this);
  summary->setObjectName("VerifySummary");
  summary->setTextFormat(Qt::PlainText);
  summary->setWordWrap(true);
  layout->addWidget(summary);

  table_->setObjectName("VerifyTable");
  table_->setHorizontalHeaderLabels({tr("Field"), tr("Pager"), tr("Window")});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  for (const zelpaq::FieldDifference& d : differences.fields) {
    AddRow(CoreText(d.field().help), ValueText(d.sides[0]), ValueText(d.sides[1]));
  }
  for (const zelpaq::ByteDifference& d : differences.bytes) {
    AddRow(tr("byte %1").arg(d.byte), Hex(d.sides[0], 2), Hex(d.sides[1], 2));
  }
  table_->setVisible(!differences.empty());
  layout->addWidget(table_);

  if (legacy) {
    auto* note = new QLabel(tr("The pager keeps the legacy layout, which has no place for bytes 42-45: "
                               "they were not compared."),
                            this);
    note->setObjectName("VerifyLegacyNote");
    note->setWordWrap(true);
    layout->addWidget(note);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  if (!differences.empty()) resize(sizeHint().width() * 2, sizeHint().height());
}

QString VerifyDialog::Summary(const zelpaq::ImageDifferences& differences) {
  return differences.empty() ? tr("The pager holds what the fields show.")
                             : tr("The pager does not hold what the fields show.");
}

void VerifyDialog::AddRow(const QString& field, const QString& pager, const QString& window) {
  const int row = table_->rowCount();
  table_->insertRow(row);
  int column = 0;
  for (const QString& text : {field, pager, window}) table_->setItem(row, column++, new QTableWidgetItem(text));
}

}  // namespace zelpaq::gui
