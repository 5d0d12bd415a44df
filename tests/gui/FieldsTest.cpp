// SPDX-License-Identifier: GPL-3.0-or-later
// The numeric fields and the logo: key filter (Delete included), pasted text, exit rules
// with their message boxes, and commands that meet a field holding no number.
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QDir>
#include <QFile>

#include "DigitFilter.h"
#include "EditDlg.h"
#include "GuiTestSupport.h"
#include "image/PagerImage.h"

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

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

class FieldsTest : public QObject {
  Q_OBJECT

 private slots:
  void typedKeysAreFiltered_data();
  void typedKeysAreFiltered();
  void deleteKeyEdits_data();
  void deleteKeyEdits();
  void pastedTextIsFiltered_data();
  void pastedTextIsFiltered();
  void exitRules_data();
  void exitRules();
  void commandsStopOnAFieldWithNoNumber_data();
  void commandsStopOnAFieldWithNoNumber();
  void commandsRunEveryExitRuleFirst_data();
  void commandsRunEveryExitRuleFirst();
  void commandsPadFieldsBeforeCollecting();
  void leavingAFieldByChangingPageBringsItBack_data();
  void leavingAFieldByChangingPageBringsItBack();

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

void FieldsTest::typedKeysAreFiltered_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("text");
  // clang-format off
  QTest::newRow("letters") << "ID1Edit" << "12a3b" << "123";
  QTest::newRow("accented letter, blank, minus") << "PwdEdit" << QString::fromUtf8("\xc3\xa9 -7") << "7";
  QTest::newRow("point") << "LCDLevelEdit" << "3.1" << "31";
  QTest::newRow("length limit") << "ID6Edit" << "123456789" << "1234567";
  QTest::newRow("one digit") << "UnReadEdit" << "x9" << "9";
  // clang-format on
  // The logo takes one byte per character: a letter no byte holds is dropped.
  // clang-format off
  QTest::newRow("logo") << "LogoEdit" << QString::fromUtf8("\xd0\xaf" "B \xc3\xa9" "\xe2\x82\xac" "1") << QString::fromUtf8("B \xc3\xa9" "1");
  // clang-format on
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
  // clang-format off
  QTest::newRow("ID field") << "ID1Edit" << "234567";
  QTest::newRow("LCD field") << "LCDLevelEdit" << "0";
  QTest::newRow("entry dialog") << "FilePassword" << "174";
  // clang-format on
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

void FieldsTest::pastedTextIsFiltered_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<bool>("byKey");
  QTest::addColumn<QString>("text");
  // clang-format off
  QTest::newRow("Ctrl+V") << "ID2Edit" << "" << "12-34 56" << true << "123456";
  QTest::newRow("menu paste") << "ID2Edit" << "" << "12-34 56" << false << "123456";
  QTest::newRow("nothing left") << "PwdEdit" << "" << "abc" << true << "";
  QTest::newRow("after typed digits") << "LCDLevelEdit" << "1" << "x2" << true << "12";
  QTest::newRow("digits counted after the rest") << "PwdEdit" << "" << "1a2b3c4d5" << false << "1234";
  QTest::newRow("logo") << "LogoEdit" << "A" << QString::fromUtf8("\xd0\xaf-1 \xc3\xa9\xe2\x82\xac") << true
                        << QString::fromUtf8("A-1 \xc3\xa9");
  // clang-format on
  // The limit counts what stays: letters dropped first, then cut to the 14
  // characters the record keeps.
  // clang-format off
  QTest::newRow("logo, long") << "LogoEdit" << "" << QString::fromUtf8("\xd0\xaf\xd0\xaf\xd0\xaf" "ABCDEFGHIJKLMNOPQ") << false
                              << "ABCDEFGHIJKLMN";
  QTest::newRow("logo, after 12") << "LogoEdit" << "ABCDEFGHIJKL" << "XYZ" << true << "ABCDEFGHIJKLXY";
  // clang-format on
}

void FieldsTest::pastedTextIsFiltered() {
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
  QTest::addColumn<QString>("text");     // the field's text afterwards
  QTest::addColumn<QString>("message");  // empty: no box
  QTest::addColumn<bool>("focusBack");
  const QString idError = "ID Error! ( 0 <= ID <= 2097151 )";
  const QString lcdError = "LCD Level Error! ( 0 <= Level <= 31 )";
  // clang-format off
  QTest::newRow("ID padded") << "ID3Edit" << "123456" << "0123456" << "" << false;
  QTest::newRow("ID at its maximum") << "ID3Edit" << "2097151" << "2097151" << "" << false;
  QTest::newRow("ID above it") << "ID3Edit" << "2097152" << "2097152" << idError << true;
  QTest::newRow("ID empty") << "ID5Edit" << "" << "" << "ID5: '' is not a valid integer value" << false;
  QTest::newRow("LCD padded") << "LCDLevelEdit" << "5" << "05" << "" << false;
  QTest::newRow("LCD at its maximum") << "LCDLevelEdit" << "31" << "31" << "" << false;
  QTest::newRow("LCD above it") << "LCDLevelEdit" << "32" << "32" << lcdError << true;
  QTest::newRow("LCD empty") << "LCDLevelEdit" << "" << "" << "LCD Level: '' is not a valid integer value" << false;
  QTest::newRow("password padded") << "PwdEdit" << "7" << "0007" << "" << false;
  QTest::newRow("password empty") << "PwdEdit" << "" << "0000" << "" << false;
  QTest::newRow("unread empty") << "UnReadEdit" << "" << "0" << "" << false;
  QTest::newRow("sequential digit") << "SequEdit" << "4" << "4" << "" << false;
  // clang-format on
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
  QTest::addColumn<bool>("pasted");  // letters pasted over the field, which keeps none of them
  for (const char* command : {"ProgWrite", "ProgReWrite", "FileSave"}) {
    QTest::addRow("%s, emptied", command) << command << false;
    QTest::addRow("%s, letters pasted", command) << command << true;
  }
}

void FieldsTest::commandsStopOnAFieldWithNoNumber() {
  QFETCH(QString, command);
  QFETCH(bool, pasted);
  auto form = OpenWindow("virtual");
  // Menu commands do not move the focus, so no exit rule has filled the field.
  auto* edit = Find<QLineEdit>(form.get(), "ID2Edit");
  if (pasted) {
    ShowAndFocus(*form, edit);
    edit->selectAll();
    QApplication::clipboard()->setText("abc");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString());
  } else {
    edit->clear();
  }
  const zelpaq::PagerImage before = form->pagerImage();
  QSignalSpy statuses(form.get(), &MainForm::statusShown);

  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes);  // a file dialog here would be "unexpected"
  auto* item = Find<QAction>(form.get(), command);
  item->trigger();
  QTRY_COMPARE(boxes.count, 1);
  // Named, as the field's caption names it.
  QCOMPARE(boxes.text, QString("ID2: '' is not a valid integer value"));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(item->isEnabled());
  QVERIFY(!form->commandRunning());
  QTest::qWait(30);
  QCOMPARE(statuses.count(), 0);  // no operation started
  QCOMPARE(form->pagerImage(), before);
}

// A value out of range never reaches the pager or a file: the command runs the
// fields' exit rules first, the focused field's included, and stops at the
// first that fails with its message (once), its page forward and the focus
// on it.
void FieldsTest::commandsRunEveryExitRuleFirst_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("focused");      // typed into the focused field, else put there unseen
  QTest::addColumn<bool>("shownBefore");  // its message was shown once on leaving it already
  QTest::addColumn<int>("key");           // F3, F4, or S with Ctrl
  QTest::addColumn<QString>("message");
  const QString idError = "ID Error! ( 0 <= ID <= 2097151 )";
  const QString lcdError = "LCD Level Error! ( 0 <= Level <= 31 )";
  const std::pair<const char*, int> keys[] = {{"F3", Qt::Key_F3}, {"F4", Qt::Key_F4}, {"Ctrl+S", Qt::Key_S}};
  for (const auto& [name, key] : keys) {
    QTest::addRow("ID3 focused, %s", name) << "ID3Edit"
                                           << "3000000" << true << false << key << idError;
    QTest::addRow("ID3 after its message, %s", name) << "ID3Edit"
                                                     << "3000000" << true << true << key << idError;
    QTest::addRow("LCD on another page, %s", name) << "LCDLevelEdit"
                                                   << "45" << false << false << key << lcdError;
  }
  // clang-format off
  QTest::newRow("ID6 empty, on another page") << "ID6Edit" << "" << false << false << int(Qt::Key_F3)
                                               << "ID6: '' is not a valid integer value";
  // clang-format on
}

void FieldsTest::commandsRunEveryExitRuleFirst() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(bool, focused);
  QFETCH(bool, shownBefore);
  QFETCH(int, key);
  QFETCH(QString, message);
  dir_ = std::make_unique<QTemporaryDir>();
  const QString memory = dir_->filePath("pager.mem");
  auto form = OpenWindow("virtual:memory=" + memory.toStdString());
  QTRY_VERIFY(QFile::exists(memory));
  const QByteArray pagerBefore = ReadAll(memory);
  auto* edit = Find<QLineEdit>(form.get(), field);
  auto* pages = Find<QTabWidget>(form.get(), "PageControl");
  if (focused) {
    Focus(*form, edit);
    QTest::keyClicks(edit, text);
  } else {
    DigitFilter::SetText(edit, text);
    // The user is on another page, in another field.
    auto* other = Find<QLineEdit>(form.get(), field == "LCDLevelEdit" ? "LogoEdit" : "PwdEdit");
    ShowAndFocus(*form, other);
  }
  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes);  // a file dialog here would be "unexpected"
  if (shownBefore) {
    QTest::keyClick(edit, Qt::Key_Tab);
    QTRY_COMPARE(boxes.count, 1);
    QTRY_COMPARE(form->focusWidget(), edit);
    // The platform here does not give the window back its activation when a
    // box goes, as a desktop does; the menu keys need it.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    boxes.count = 0;
  }
  QSignalSpy statuses(form.get(), &MainForm::statusShown);

  QTest::keyClick(form->focusWidget(), Qt::Key(key), key == Qt::Key_S ? Qt::ControlModifier : Qt::NoModifier);
  QTRY_COMPARE(boxes.count, 1);
  QTest::qWait(50);  // time for a second box or an operation that should not come
  QCOMPARE(boxes.count, 1);
  QCOMPARE(boxes.text, message);
  QCOMPARE(boxes.icon, QMessageBox::Critical);
  QCOMPARE(edit->text(), text);
  QTRY_COMPARE(form->focusWidget(), edit);
  QCOMPARE(pages->currentIndex(), field == "LCDLevelEdit" ? 1 : 0);
  QVERIFY(Find<QAction>(form.get(), field == "LCDLevelEdit" ? "EditPage" : "EditLogo")->isChecked());
  QCOMPARE(statuses.count(), 0);
  QVERIFY(!form->commandRunning());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(ReadAll(memory), pagerBefore);
  QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"pager.mem"});
  QCOMPARE(form->pagerImage(), zelpaq::NewImage());
}

// The other exit rules run as well, so what is sent is what the fields show
// once they are left.
void FieldsTest::commandsPadFieldsBeforeCollecting() {
  dir_ = std::make_unique<QTemporaryDir>();
  const QString memory = dir_->filePath("pager.mem");
  auto form = OpenWindow("virtual:memory=" + memory.toStdString());
  auto* password = Find<QLineEdit>(form.get(), "PwdEdit");
  auto* lcd = Find<QLineEdit>(form.get(), "LCDLevelEdit");
  DigitFilter::SetText(password, "7");
  Focus(*form, lcd);
  QTest::keyClicks(lcd, "5");
  QTest::keyClick(lcd, Qt::Key_F3);
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), 20000);
  QCOMPARE(password->text(), QString("0007"));
  QCOMPARE(lcd->text(), QString("05"));
  QCOMPARE(Panel(*form, 2), QString("Write Data To Pager Completion"));
  const QByteArray pager = ReadAll(memory);
  QCOMPARE(static_cast<int>(pager.at(30)), 0x07);
  QCOMPARE(static_cast<int>(pager.at(31)), 0x00);
  QCOMPARE(static_cast<int>(pager.at(46)), 5);
}

// Leaving a field for another page: the message is shown over the field's own
// page, which comes back with the focus on the field.
void FieldsTest::leavingAFieldByChangingPageBringsItBack_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("how");  // "key" (the Edit menu's key) or "tab" (a click on the page's tab)
  QTest::addColumn<int>("page");     // the page gone to
  // clang-format off
  QTest::newRow("LCD 32, Ctrl+R") << "LCDLevelEdit" << "32" << "key" << 3;
  QTest::newRow("LCD 32, RF tab") << "LCDLevelEdit" << "32" << "tab" << 3;
  QTest::newRow("ID3 3000000, Ctrl+A") << "ID3Edit" << "3000000" << "key" << 1;
  QTest::newRow("ID3 3000000, Fun tab") << "ID3Edit" << "3000000" << "tab" << 2;
  // clang-format on
}

void FieldsTest::leavingAFieldByChangingPageBringsItBack() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QString, how);
  QFETCH(int, page);
  const Qt::Key keys[] = {Qt::Key_L, Qt::Key_A, Qt::Key_F, Qt::Key_R};
  const char* items[] = {"EditLogo", "EditPage", "EditFun", "EditRF"};
  auto form = OpenWindow();
  auto* edit = Find<QLineEdit>(form.get(), field);
  auto* pages = Find<QTabWidget>(form.get(), "PageControl");
  Focus(*form, edit);
  QTest::keyClicks(edit, typed);
  const int own = pages->currentIndex();

  int pageWhenShown = -1;
  SeenBoxes boxes;
  ModalAnswer answer([&](QWidget* modal) {
    pageWhenShown = pages->currentIndex();
    AnswerBox(qobject_cast<QMessageBox*>(modal), boxes);
  });
  if (how == "key") {
    QTest::keyClick(edit, keys[page], Qt::ControlModifier);
  } else {
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(page).center());
  }
  QTRY_COMPARE(boxes.count, 1);
  QTest::qWait(30);
  QCOMPARE(boxes.count, 1);
  QCOMPARE(pageWhenShown, own);
  QCOMPARE(pages->currentIndex(), own);
  for (int i = 0; i < 4; ++i) QCOMPARE(Find<QAction>(form.get(), items[i])->isChecked(), i == own);
  QCOMPARE(edit->text(), typed);
  QTRY_COMPARE(form->focusWidget(), edit);
}

QTEST_MAIN(FieldsTest)
#include "FieldsTest.moc"
