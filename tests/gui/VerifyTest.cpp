// SPDX-License-Identifier: GPL-3.0-or-later
// Program > Verify against the virtual pager on the virtual clock: a pager of
// either layout that holds what the fields show or differs from them, a read
// that fails, and a field out of range that stops it as it stops a Write.
// Neither the pager nor the fields change.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "image/PagerImage.h"

using namespace zelpaq::gui;
using namespace zelpaq::gui::test;

namespace {

constexpr int kCommandTimeout = 20000;

// What the Verify dialog showed: its summary, its rows ("field|pager|window")
// when its table was shown, and whether it told of a legacy pager. Every
// message box is noted in `boxes` and answered with OK.
struct SeenVerify {
  int dialogs = 0;
  QString summary;
  QStringList rows;
  bool legacyNote = false;
  SeenBoxes boxes;
};

std::unique_ptr<ModalAnswer> AnswerVerify(SeenVerify& seen) {
  return std::make_unique<ModalAnswer>([&seen](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      AnswerBox(box, seen.boxes);
      return;
    }
    if (modal->objectName() != "VerifyDialog") return;
    ++seen.dialogs;
    seen.summary = Find<QLabel>(modal, "VerifySummary")->text();
    auto* table = Find<QTableWidget>(modal, "VerifyTable");
    seen.rows.clear();
    for (int row = 0; table->isVisibleTo(modal) && row < table->rowCount(); ++row) {
      seen.rows << table->item(row, 0)->text() + "|" + table->item(row, 1)->text() + "|" + table->item(row, 2)->text();
    }
    seen.legacyNote = modal->findChild<QLabel*>("VerifyLegacyNote") != nullptr;
    static_cast<QDialog*>(modal)->accept();
  });
}

}  // namespace

class VerifyTest final : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void comparesThePagerWithTheFields_data();
  void comparesThePagerWithTheFields();
  void failedReadShowsNoComparison();
  void fieldOutOfRangeStopsIt();

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString memory_;
};

void VerifyTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  memory_ = dir_->filePath("pager.mem");
}

void VerifyTest::comparesThePagerWithTheFields_data() {
  QTest::addColumn<bool>("legacy");
  QTest::addColumn<bool>("differ");  // the pager holds another ID1, language code and byte 100
  QTest::addColumn<QString>("summary");
  QTest::addColumn<QStringList>("rows");
  const QString holds = "The pager holds what the fields show.";
  const QString differs = "The pager does not hold what the fields show.";
  const QStringList rows{"ID1, a pager address|777|1234567", "display language|unknown (code 0x39)|English",
                         "byte 100|0x12|0xFF"};
  // clang-format off
  QTest::newRow("current, holds") << false << false << holds << QStringList();
  QTest::newRow("legacy, holds") << true << false << holds << QStringList();
  QTest::newRow("current, differs") << false << true << differs << rows;
  QTest::newRow("legacy, differs") << true << true << differs << rows;
  // clang-format on
}

void VerifyTest::comparesThePagerWithTheFields() {
  QFETCH(bool, legacy);
  QFETCH(bool, differ);
  QFETCH(QString, summary);
  QFETCH(QStringList, rows);
  zelpaq::PagerImage pager = zelpaq::NewImage();
  if (differ) {
    zelpaq::WriteId(pager, 0, 777);
    pager[zelpaq::pos::kLanguage] = 0x39;
    pager[100] = 0x12;
  }
  // A legacy pager has no place for bytes 42-45: whatever the window holds
  // there is not compared.
  QVERIFY(WriteAll(memory_, Bytes(legacy ? zelpaq::ToLegacyLayout(pager) : pager)));
  const QByteArray before = Bytes(Memory(memory_));
  auto form =
      OpenWindow(std::string("virtual:") + (legacy ? "layout=legacy," : "") + "memory=" + memory_.toStdString());
  const zelpaq::PagerImage image = form->pagerImage();
  SeenVerify seen;
  auto answer = AnswerVerify(seen);

  auto* verify = Find<QAction>(form.get(), "ProgVerify");
  QCOMPARE(verify->shortcut(), QKeySequence(Qt::Key_F5));
  verify->trigger();
  QVERIFY(!verify->isEnabled());
  QVERIFY(!Find<QAction>(form.get(), "ProgWrite")->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(seen.dialogs == 1 && !form->commandRunning(), kCommandTimeout);

  QCOMPARE(seen.summary, summary);
  QCOMPARE(seen.rows, rows);
  QCOMPARE(seen.legacyNote, legacy);
  QCOMPARE(seen.boxes.count, 0);
  QCOMPARE(Panel(*form, 2), summary);
  QVERIFY(verify->isEnabled());
  // Neither side changed.
  QCOMPARE(Bytes(Memory(memory_)), before);
  QCOMPARE(form->pagerImage(), image);
  QCOMPARE(Find<QLineEdit>(form.get(), "ID1Edit")->text(), QString("1234567"));
  QVERIFY(!form->hasUnsavedEdits());
}

void VerifyTest::failedReadShowsNoComparison() {
  auto form = OpenWindow("virtual:absent");
  SeenVerify seen;
  auto answer = AnswerVerify(seen);
  Find<QAction>(form.get(), "ProgVerify")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  QCOMPARE(Panel(*form, 2), QString("Pager Power ON Fail !"));
  // The dialog would have been shown within the slot that ended the command.
  QCOMPARE(seen.dialogs, 0);
  QCOMPARE(seen.boxes.count, 0);
}

void VerifyTest::fieldOutOfRangeStopsIt() {
  QVERIFY(WriteAll(memory_, Bytes(zelpaq::NewImage())));
  auto form = OpenWindow("virtual:memory=" + memory_.toStdString());
  Find<QLineEdit>(form.get(), "ID1Edit")->setText("2097152");
  SeenVerify seen;
  auto answer = AnswerVerify(seen);
  QSignalSpy statuses(form.get(), &MainForm::statusShown);
  Find<QAction>(form.get(), "ProgVerify")->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(seen.boxes.count, 1, kCommandTimeout);
  QCOMPARE(seen.boxes.text, QString("ID Error! ( 0 <= ID <= 2097151 )"));
  QVERIFY(!form->commandRunning());
  QCOMPARE(seen.dialogs, 0);
  // The pager was not read.
  for (const auto& call : statuses) QVERIFY(!call.at(0).toString().startsWith("Read"));
  QCOMPARE(Find<QLineEdit>(form.get(), "ID1Edit")->text(), QString("2097152"));
}

QTEST_MAIN(VerifyTest)
#include "VerifyTest.moc"
