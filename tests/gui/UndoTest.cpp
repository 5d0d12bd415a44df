// SPDX-License-Identifier: GPL-3.0-or-later
// Edit > Undo and Redo: one step per field change, New, Open and a Read as
// whole steps, a text field's own undo first, and the modified mark and the
// save question following the history.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <functional>

#include "GuiTestSupport.h"
#include "image/FormFields.h"
#include "image/PagerImage.h"

using namespace zelpaq::gui;
using namespace zelpaq::gui::test;

namespace {

constexpr int kCommandTimeout = 20000;

// One change a user makes to a control, and how to see it.
struct Change {
  QString control;                         // object name
  std::function<void(QWidget*)> make;      // makes the change
  std::function<QString(QWidget*)> value;  // the control's value as text
};

QString EditText(QWidget* w) { return qobject_cast<QLineEdit*>(w)->text(); }
QString Checked(QWidget* w) { return qobject_cast<QAbstractButton*>(w)->isChecked() ? "on" : "off"; }
QString Index(QWidget* w) { return QString::number(qobject_cast<QComboBox*>(w)->currentIndex()); }

// Typed as a user types: the edit takes the focus first.
std::function<void(QWidget*)> Type(const QString& keys) {
  return [keys](QWidget* w) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, keys);
  };
}
void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2)); }
void Toggle(QWidget* w) { qobject_cast<QAbstractButton*>(w)->toggle(); }
void NextLanguage(QWidget* w) {
  auto* list = qobject_cast<QComboBox*>(w);
  list->setCurrentIndex((list->currentIndex() + 1) % list->count());
}

QAction* Item(const MainForm& form, const char* name) { return Find<QAction>(&form, name); }
QUndoStack* Stack(const MainForm& form) { return Find<QUndoStack>(&form, "UndoStack"); }

// Runs `command`, answering a file dialog with `path` and a message box with
// `button`; the names of the boxes go to `boxes`.
void Run(MainForm& form, const char* command, const QString& path, QStringList* boxes = nullptr,
         QMessageBox::StandardButton button = QMessageBox::Discard) {
  SeenBoxes seen;
  ModalAnswer answer([&](QWidget* modal) {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      AcceptFileName(dialog, path);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      AnswerBox(box, seen, button);
    } else {
      modal->close();
    }
  });
  Item(form, command)->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!form.commandRunning(), kCommandTimeout);
  if (boxes != nullptr) *boxes = seen.names;
}

QByteArray Logo(const MainForm& form) { return Bytes(form.pagerImage()).mid(zelpaq::pos::kLogo, 14); }

}  // namespace

Q_DECLARE_METATYPE(Change)

class UndoTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void eachFieldChangeIsOneStep_data();
  void eachFieldChangeIsOneStep();
  void aTextFieldsOwnUndoComesFirst();
  void loadsAreWholeSteps_data();
  void loadsAreWholeSteps();
  void theSaveQuestionFollowsTheHistory_data();
  void theSaveQuestionFollowsTheHistory();
  void aWriteIsNoStepAndItsFieldsStayUndoable();
  void whileACommandRunsOnlyFieldStepsAreTaken();

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

void UndoTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
}

void UndoTest::eachFieldChangeIsOneStep_data() {
  QTest::addColumn<Change>("change");
  QTest::addColumn<QString>("step");
  QTest::addColumn<int>("page");
  // clang-format off
  QTest::newRow("logo typed")      << Change{"LogoEdit", Type("HELLO"), EditText} << "&Undo Logo" << 0;
  QTest::newRow("ID typed")        << Change{"ID3Edit", Type("4321"), EditText} << "&Undo ID3" << 0;
  QTest::newRow("password typed")  << Change{"PwdEdit", Type("77"), EditText} << "&Undo Password" << 1;
  QTest::newRow("box clicked")     << Change{"ID2Type", Click, Checked} << "&Undo ID2 Public" << 0;
  QTest::newRow("box toggled")     << Change{"TestMode", Toggle, Checked} << "&Undo Test Mode" << 1;
  QTest::newRow("language chosen") << Change{"ComboBox", NextLanguage, Index} << "&Undo Language Select" << 1;
  QTest::newRow("radio button")    << Change{"FunC14", Click, Checked} << "&Undo Fun C Receive Type" << 2;
  QTest::newRow("baud rate")       << Change{"bps512", Click, Checked} << "&Undo BPS Select" << 3;
  // clang-format on
}

void UndoTest::eachFieldChangeIsOneStep() {
  QFETCH(Change, change);
  QFETCH(QString, step);
  QFETCH(int, page);
  auto form = OpenWindow();
  auto* control = Find<QWidget>(form.get(), change.control);
  auto* tabs = Find<QTabWidget>(form.get(), "PageControl");
  QVERIFY(!Item(*form, "EditUndo")->isEnabled());
  QVERIFY(!Item(*form, "EditRedo")->isEnabled());

  tabs->setCurrentIndex(page);
  const QString before = change.value(control);
  change.make(control);
  const QString after = change.value(control);
  QVERIFY(after != before);
  QCOMPARE(Stack(*form)->count(), 1);
  QCOMPARE(Item(*form, "EditUndo")->text(), step);
  QVERIFY(form->isWindowModified());

  // From another page and another control: the change comes back into view.
  tabs->setCurrentIndex(page == 0 ? 3 : 0);
  Find<QWidget>(form.get(), page == 0 ? "RFInv" : "ID1Enb")->setFocus();
  Item(*form, "EditUndo")->trigger();
  QCOMPARE(change.value(control), before);
  QCOMPARE(tabs->currentIndex(), page);
  QVERIFY(!form->isWindowModified());
  QVERIFY(!Item(*form, "EditUndo")->isEnabled());
  QCOMPARE(Item(*form, "EditRedo")->text(), QString(step).replace("&Undo", "Re&do"));

  Item(*form, "EditRedo")->trigger();
  QCOMPARE(change.value(control), after);
  QVERIFY(form->isWindowModified());
  // Nothing else moved: one field, one step.
  QCOMPARE(Stack(*form)->count(), 1);
  QCOMPARE(Stack(*form)->index(), 1);
}

void UndoTest::aTextFieldsOwnUndoComesFirst() {
  auto form = OpenWindow();
  auto* logo = Find<QLineEdit>(form.get(), "LogoEdit");
  auto* id2 = Find<QLineEdit>(form.get(), "ID2Edit");
  const QString logoBefore = logo->text();
  const QString id2Before = id2->text();
  Type("FIRST")(logo);
  QTest::keyClick(logo, Qt::Key_Tab);  // the focus leaves: one step
  Type("55")(id2);
  QTest::keyClicks(id2, "6");
  QCOMPARE(id2->text(), QString("556"));
  QCOMPARE(Stack(*form)->count(), 2);  // all typed in one visit is one step

  // Ctrl+Z in the edit takes back its own typing; its step goes with it.
  QTest::keyClick(id2, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(id2->text(), id2Before);
  QCOMPARE(logo->text(), QString("FIRST"));
  QCOMPARE(Stack(*form)->count(), 1);
  // With nothing of its own left, the window's step before it is next.
  QTest::keyClick(id2, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(logo->text(), logoBefore);
  QCOMPARE(Stack(*form)->index(), 0);
  // Both redo keys, each where the edit has nothing to redo.
  QTest::keyClick(id2, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(logo->text(), QString("FIRST"));
  QTest::keyClick(id2, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(logo->text(), QString("FIRST"));
  QCOMPARE(id2->text(), id2Before);  // its step went when its typing was taken back

  // Outside a text field the keys are the window's.
  auto* box = Find<QCheckBox>(form.get(), "ID1Type");
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(logo->text(), logoBefore);
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(logo->text(), QString("FIRST"));
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(logo->text(), QString("FIRST"));
}

void UndoTest::loadsAreWholeSteps_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("step");
  QTest::addColumn<QString>("name");
  // clang-format off
  QTest::newRow("New")  << "FileNew"  << "&Undo New"  << "Untitled";
  QTest::newRow("Open") << "FileOpen" << "&Undo Open" << "loaded.psg";
  QTest::newRow("Read") << "ProgRead" << "&Undo Read" << "pager record (ID1 0000042)";
  // clang-format on
}

void UndoTest::loadsAreWholeSteps() {
  QFETCH(QString, command);
  QFETCH(QString, step);
  QFETCH(QString, name);
  // The image before holds bytes no control shows; a load replaces them and
  // its undo brings them back.
  zelpaq::PagerImage first = ImageWithLogo("FIRST FILE");
  for (std::size_t i : {3, 42, 90, 127}) first[i] = static_cast<std::uint8_t>(0xC0 + i % 16);
  const QString firstPath = dir_->filePath("first.psg");
  QVERIFY(WriteAll(firstPath, Bytes(first)));
  zelpaq::PagerImage loaded = ImageWithLogo("LOADED");
  zelpaq::WriteId(loaded, 0, 42);
  const QString loadedPath = dir_->filePath("loaded.psg");
  QVERIFY(WriteAll(loadedPath, Bytes(loaded)));
  QVERIFY(WriteAll(dir_->filePath("pager.mem"), Bytes(loaded)));

  auto form = OpenWindow("virtual:memory=" + dir_->filePath("pager.mem").toStdString());
  Run(*form, "FileOpen", firstPath);
  QCOMPARE(form->pagerImage(), first);
  auto* logo = Find<QLineEdit>(form.get(), "LogoEdit");
  logo->setText("EDITED");  // unsaved: the load's question is answered Discard
  const int steps = Stack(*form)->index();

  QStringList boxes;
  Run(*form, command.toLatin1(), loadedPath, &boxes);
  QCOMPARE(boxes, QStringList{"SaveChangesBox"});
  const zelpaq::PagerImage after = command == "FileNew" ? zelpaq::NewImage() : loaded;
  QCOMPARE(form->pagerImage(), after);
  QCOMPARE(Stack(*form)->index(), steps + 1);
  QCOMPARE(Item(*form, "EditUndo")->text(), step);
  QCOMPARE(form->imageName(), name);
  QVERIFY(!form->isWindowModified());

  Item(*form, "EditUndo")->trigger();
  QCOMPARE(form->pagerImage(), first);
  QCOMPARE(logo->text(), QString("EDITED"));
  QCOMPARE(form->imageName(), QString("first.psg"));
  QCOMPARE(form->currentFileName(), firstPath);
  QVERIFY(form->isWindowModified());  // the edit is unsaved again
  Item(*form, "EditUndo")->trigger();
  QCOMPARE(logo->text(), QString("FIRST FILE    "));
  QVERIFY(!form->isWindowModified());

  Item(*form, "EditRedo")->trigger();
  Item(*form, "EditRedo")->trigger();
  QCOMPARE(form->pagerImage(), after);
  QCOMPARE(Logo(*form), Bytes(after).mid(zelpaq::pos::kLogo, 14));
  QCOMPARE(form->imageName(), name);
  QVERIFY(!form->isWindowModified());
}

void UndoTest::theSaveQuestionFollowsTheHistory_data() {
  QTest::addColumn<int>("edits");
  QTest::addColumn<int>("undos");
  QTest::addColumn<bool>("asked");
  // clang-format off
  QTest::newRow("edited")              << 2 << 0 << true;
  QTest::newRow("one edit taken back") << 2 << 1 << true;
  QTest::newRow("back to the file")    << 2 << 2 << false;
  QTest::newRow("past the file")       << 2 << 3 << true;   // back before the Open
  // clang-format on
}

void UndoTest::theSaveQuestionFollowsTheHistory() {
  QFETCH(int, edits);
  QFETCH(int, undos);
  QFETCH(bool, asked);
  const QString path = dir_->filePath("saved.psg");
  QVERIFY(WriteAll(path, Bytes(ImageWithLogo("ON DISK"))));
  auto form = OpenWindow();
  Find<QLineEdit>(form.get(), "LogoEdit")->setText("CHANGED");  // before the Open
  Run(*form, "FileOpen", path);
  for (int i = 0; i < edits; ++i) Find<QCheckBox>(form.get(), QString("ID%1Type").arg(i + 1))->toggle();
  for (int i = 0; i < undos; ++i) Item(*form, "EditUndo")->trigger();
  QCOMPARE(form->isWindowModified(), asked);
  QCOMPARE(form->hasUnsavedEdits(), asked);

  QStringList boxes;
  Run(*form, "FileNew", QString(), &boxes, QMessageBox::Cancel);
  QCOMPARE(boxes.size(), asked ? 1 : 0);
}

void UndoTest::aWriteIsNoStepAndItsFieldsStayUndoable() {
  const QString memory = dir_->filePath("pager.mem");
  auto form = OpenWindow("virtual:memory=" + memory.toStdString());
  SetAutoId(*form, "1");
  auto* id1 = Find<QLineEdit>(form.get(), "ID1Edit");
  auto* id2 = Find<QLineEdit>(form.get(), "ID2Edit");
  id1->setText("0000100");
  Find<QCheckBox>(form.get(), "ID1Enb")->setChecked(true);
  const QString id2Before = id2->text();
  id2->setText("0000200");
  const int steps = Stack(*form)->index();

  Item(*form, "ProgWrite")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  QCOMPARE(zelpaq::ReadId(Memory(memory).data(), 1), 200u);
  // ID1 advanced as part of the Write, which is no step.
  QCOMPARE(id1->text(), QString("0000101"));
  QCOMPARE(Stack(*form)->index(), steps);
  QCOMPARE(Item(*form, "EditUndo")->text(), QString("&Undo ID2"));

  Item(*form, "EditUndo")->trigger();
  QCOMPARE(id2->text(), id2Before);
  QCOMPARE(id1->text(), QString("0000101"));
}

void UndoTest::whileACommandRunsOnlyFieldStepsAreTaken() {
  auto form = OpenWindow("virtual:absent");
  Find<QLineEdit>(form.get(), "LogoEdit")->setText("BEFORE NEW");
  Run(*form, "FileNew", QString());  // a whole step on top, the edit under it
  auto* undo = Item(*form, "EditUndo");
  auto* box = Find<QCheckBox>(form.get(), "ID2Type");
  QSignalSpy passes(form.get(), &MainForm::rewritePass);
  Item(*form, "ProgReWrite")->trigger();
  QVERIFY(form->commandRunning());
  // New would change the image the run owns.
  QVERIFY(!undo->isEnabled());
  const bool was = box->isChecked();
  box->toggle();
  QVERIFY(undo->isEnabled());
  undo->trigger();
  QCOMPARE(box->isChecked(), was);
  QVERIFY(!undo->isEnabled());
  undo->trigger();  // refused however it comes
  QCOMPARE(form->pagerImage(), zelpaq::NewImage());
  QCOMPARE(Stack(*form)->index(), 2);

  QTRY_VERIFY_WITH_TIMEOUT(passes.count() >= 1, kCommandTimeout);
  QTest::keyClick(form.get(), Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  QVERIFY(undo->isEnabled());
  undo->trigger();
  QCOMPARE(Find<QLineEdit>(form.get(), "LogoEdit")->text(), QString("BEFORE NEW"));
}

QTEST_MAIN(UndoTest)
#include "UndoTest.moc"
