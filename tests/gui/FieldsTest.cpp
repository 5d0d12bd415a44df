// The numeric fields: key filter (Delete included), pasted text, exit rules
// with their message boxes, and commands that meet a field holding no number.
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "EditDlg.h"
#include "GuiTestSupport.h"

using namespace zelpaq::gui;
using namespace zelpaq::gui::test;

namespace {

// Shows the page holding `edit` and gives the edit the focus.
void ShowAndFocus(MainForm& form, QLineEdit* edit) {
  for (QWidget* w = edit; w != nullptr; w = w->parentWidget()) {
    if (w->objectName().endsWith("TabSheet")) Find<QTabWidget>(&form, "PageControl")->setCurrentWidget(w);
  }
  edit->setFocus(Qt::OtherFocusReason);
  QTRY_VERIFY(edit->hasFocus());
}

// The same, emptied.
void Focus(MainForm& form, QLineEdit* edit) {
  ShowAndFocus(form, edit);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
}

// Types `text` key by key, letters outside ASCII included.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    const auto key = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
  }
}

}  // namespace

class FieldsTest : public QObject {
  Q_OBJECT

 private slots:
  void typedKeysAreFiltered_data();
  void typedKeysAreFiltered();
  void deleteKeyEdits_data();
  void deleteKeyEdits();
  void pastedTextKeepsItsDigits_data();
  void pastedTextKeepsItsDigits();
  void exitRules_data();
  void exitRules();
  void commandsStopOnAFieldWithNoNumber_data();
  void commandsStopOnAFieldWithNoNumber();
};

void FieldsTest::typedKeysAreFiltered_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("text");
  QTest::newRow("letters") << "ID1Edit" << "12a3b" << "123";
  QTest::newRow("accented letter, blank, minus") << "PwdEdit" << QString::fromUtf8("\xc3\xa9 -7") << "7";
  QTest::newRow("point") << "LCDLevelEdit" << "3.1" << "31";
  QTest::newRow("length limit") << "ID6Edit" << "123456789" << "1234567";
  QTest::newRow("one digit") << "UnReadEdit" << "x9" << "9";
}

void FieldsTest::typedKeysAreFiltered() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QString, text);
  auto form = OpenWindow();
  auto* edit = Find<QLineEdit>(form.get(), field);
  Focus(*form, edit);
  Type(edit, typed);
  QCOMPARE(edit->text(), text);
  // Backspace is a control character and passes.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QCOMPARE(edit->text(), text.chopped(1));
}

void FieldsTest::deleteKeyEdits_data() {
  QTest::addColumn<QString>("where");  // a field, or the entry dialog of that File item
  QTest::addColumn<QString>("text");   // after Delete at the start
  QTest::newRow("ID field") << "ID1Edit" << "234567";
  QTest::newRow("LCD field") << "LCDLevelEdit" << "0";
  QTest::newRow("entry dialog") << "FilePassword" << "174";
}

void FieldsTest::deleteKeyEdits() {
  QFETCH(QString, where);
  QFETCH(QString, text);
  auto form = OpenWindow();
  // Delete as X11 delivers it: with the text DEL (127).
  auto pressDelete = [](QLineEdit* edit) {
    edit->setCursorPosition(0);
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
  };
  if (where.startsWith("File")) {
    QString shown;
    ModalAnswer answer([&](QWidget* modal) {
      auto* dialog = static_cast<TEditDlg*>(modal);
      pressDelete(dialog->NumbEdit);
      shown = dialog->NumbEdit->text();
      dialog->CancelBtn->click();
    });
    Find<QAction>(form.get(), where)->trigger();
    QCOMPARE(shown, text);
    return;
  }
  auto* edit = Find<QLineEdit>(form.get(), where);
  ShowAndFocus(*form, edit);
  pressDelete(edit);
  QCOMPARE(edit->text(), text);
}

void FieldsTest::pastedTextKeepsItsDigits_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<bool>("byKey");
  QTest::addColumn<QString>("text");
  QTest::newRow("Ctrl+V") << "ID2Edit" << "" << "12-34 56" << true << "123456";
  QTest::newRow("menu paste") << "ID2Edit" << "" << "12-34 56" << false << "123456";
  QTest::newRow("nothing left") << "PwdEdit" << "" << "abc" << true << "";
  QTest::newRow("after typed digits") << "LCDLevelEdit" << "1" << "x2" << true << "12";
  QTest::newRow("digits counted after the rest") << "PwdEdit" << "" << "1a2b3c4d5" << false << "1234";
}

void FieldsTest::pastedTextKeepsItsDigits() {
  QFETCH(QString, field);
  QFETCH(QString, before);
  QFETCH(QString, clipboard);
  QFETCH(bool, byKey);
  QFETCH(QString, text);
  auto form = OpenWindow();
  auto* edit = Find<QLineEdit>(form.get(), field);
  Focus(*form, edit);
  QTest::keyClicks(edit, before);
  QApplication::clipboard()->setText(clipboard);
  if (byKey) {
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  } else {
    edit->paste();  // what the edit's context menu runs
  }
  QCOMPARE(edit->text(), text);
}

void FieldsTest::exitRules_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("text");      // the field's text afterwards
  QTest::addColumn<QString>("message");   // empty: no box
  QTest::addColumn<bool>("focusBack");
  const QString idError = "ID Error! ( 0 <= ID <= 2097151 )";
  const QString lcdError = "LCD Level Error! ( 0 <= Level <= 31 )";
  QTest::newRow("ID padded") << "ID3Edit" << "123456" << "0123456" << "" << false;
  QTest::newRow("ID at its maximum") << "ID3Edit" << "2097151" << "2097151" << "" << false;
  QTest::newRow("ID above it") << "ID3Edit" << "2097152" << "2097152" << idError << true;
  QTest::newRow("ID empty") << "ID5Edit" << "" << "" << "'' is not a valid integer value" << false;
  QTest::newRow("LCD padded") << "LCDLevelEdit" << "5" << "05" << "" << false;
  QTest::newRow("LCD at its maximum") << "LCDLevelEdit" << "31" << "31" << "" << false;
  QTest::newRow("LCD above it") << "LCDLevelEdit" << "32" << "32" << lcdError << true;
  QTest::newRow("LCD empty") << "LCDLevelEdit" << "" << "" << "'' is not a valid integer value" << false;
  QTest::newRow("password padded") << "PwdEdit" << "7" << "0007" << "" << false;
  QTest::newRow("password empty") << "PwdEdit" << "" << "0000" << "" << false;
  QTest::newRow("unread empty") << "UnReadEdit" << "" << "0" << "" << false;
  QTest::newRow("sequential digit") << "SequEdit" << "4" << "4" << "" << false;
}

void FieldsTest::exitRules() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QString, text);
  QFETCH(QString, message);
  QFETCH(bool, focusBack);
  auto form = OpenWindow();
  auto* edit = Find<QLineEdit>(form.get(), field);
  Focus(*form, edit);
  QTest::keyClicks(edit, typed);

  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes);
  QTest::keyClick(edit, Qt::Key_Tab);  // on to the next control
  QVERIFY(!edit->hasFocus());
  if (!message.isEmpty()) QTRY_COMPARE(boxes.count, 1);
  QTest::qWait(30);  // time for a box that should not come
  QCOMPARE(boxes.count, message.isEmpty() ? 0 : 1);
  if (!message.isEmpty()) {
    QCOMPARE(boxes.text, message);
    QCOMPARE(boxes.icon, QMessageBox::Critical);
  }
  QCOMPARE(edit->text(), text);
  // The window's focus control (the window itself may not be active again
  // yet on this platform once the box is gone).
  QTRY_COMPARE(form->focusWidget() == edit, focusBack);
}

void FieldsTest::commandsStopOnAFieldWithNoNumber_data() {
  QTest::addColumn<QString>("command");
  for (const char* command : {"ProgWrite", "ProgReWrite", "FileSave"}) QTest::newRow(command) << command;
}

void FieldsTest::commandsStopOnAFieldWithNoNumber() {
  QFETCH(QString, command);
  auto form = OpenWindow("virtual");
  // Menu commands do not move the focus, so no exit rule has filled the field.
  auto* edit = Find<QLineEdit>(form.get(), "ID2Edit");
  edit->clear();
  const zelpaq::PagerImage before = form->pagerImage();
  QSignalSpy statuses(form.get(), &MainForm::statusShown);

  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes);  // a file dialog here would be "unexpected"
  auto* item = Find<QAction>(form.get(), command);
  item->trigger();
  QTRY_COMPARE(boxes.count, 1);
  QCOMPARE(boxes.text, QString("'' is not a valid integer value"));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(item->isEnabled());
  QVERIFY(!form->commandRunning());
  QTest::qWait(30);
  QCOMPARE(statuses.count(), 0);  // no operation started
  QCOMPARE(form->pagerImage(), before);
}

QTEST_MAIN(FieldsTest)
#include "FieldsTest.moc"
