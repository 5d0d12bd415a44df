// SPDX-License-Identifier: GPL-3.0-or-later
// The window in production, on the virtual pager and clock: a Write with a
// production log, an auto-ID step of 0, the end of the ID range, the ReWrite
// page as an operator reads it, and the stop question once a write is over.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "FitLabel.h"
#include "GuiTestSupport.h"
#include "image/FormFields.h"
#include "image/PagerImage.h"

using namespace zelpaq::gui;
using namespace zelpaq::gui::test;

namespace {

constexpr int kCommandTimeout = 20000;
const QString kHeader = "time,id1,layout,outcome\n";
const QString kWritten = ",current,Write Data To Pager Completion";

bool WriteLog(const QString& path, const QStringList& rows) {
  QByteArray text = kHeader.toUtf8();
  for (const QString& row : rows) text += (row + "\n").toUtf8();
  return WriteAll(path, text);
}

// The rows a pass adds to the log, without their times.
QStringList PassRows(const QString& id, bool stepZero) {
  return {id + (stepZero ? ",,Started (auto-ID step 0)" : ",,Started"), id + kWritten};
}

// Why a label does not show its whole text in the room it has, or "".
QString Unfit(const QLabel* label) {
  const QRect room = label->contentsRect();
  if (!label->isVisible() || room.isEmpty()) return label->objectName() + " is not shown";
  if (const auto* fit = qobject_cast<const FitLabel*>(label); fit != nullptr && fit->text() != fit->fullText()) {
    return label->objectName() + " cut to \"" + fit->text() + "\"";
  }
  const QFontMetrics metrics(label->font());
  if (label->wordWrap()) {
    if (label->heightForWidth(room.width()) > label->height()) {
      return label->objectName() + " needs " + QString::number(label->heightForWidth(room.width())) + " px, has " +
             QString::number(label->height());
    }
  } else if (metrics.horizontalAdvance(label->text()) > room.width()) {
    return label->objectName() + " is wider than its room";
  }
  // Inside the page, which lies inside the window.
  const QWidget* page = label->parentWidget();
  if (!page->rect().contains(label->geometry())) return label->objectName() + " reaches out of its page";
  return "";
}

// Every label of the production page fits.
QString ViewUnfit(const MainForm& form) {
  for (const char* name : {"RunNextId", "RunState", "RunNote", "RunCounts", "RunLog"}) {
    const auto* label = Find<QLabel>(&form, name);
    if (label->text().isEmpty() && !label->isVisible()) continue;  // a note only shows when it has something to say
    const QString why = Unfit(label);
    if (!why.isEmpty()) return why;
  }
  const auto* view = Find<QWidget>(&form, "RunView");
  if (!form.rect().contains(QRect(view->mapTo(&form, QPoint(0, 0)), view->size()))) return "the page is cut";
  return "";
}

}  // namespace

class ProductionTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void writeKeepsTheLog_data();
  void writeKeepsTheLog();
  void stepZeroRewriteWritesOneIdIntoEveryPager_data();
  void stepZeroRewriteWritesOneIdIntoEveryPager();
  void theEndOfTheIdRange_data();
  void theEndOfTheIdRange();
  void rewritePageCanBeReadFromAStepAway_data();
  void rewritePageCanBeReadFromAStepAway();
  void stopQuestionGoesWhenTheWriteIsOver();

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString memory_;
  QString log_;
};

void ProductionTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  memory_ = dir_->filePath("pager.mem");
  log_ = dir_->filePath("run.csv");
}

// With a log chosen, Write (F3) is a production pass for one pager: its rows
// go in, and an ID the log holds is never written again without a question
// that shows when it was written (plain text, whatever the log holds).
void ProductionTest::writeKeepsTheLog_data() {
  QTest::addColumn<QStringList>("seeded");  // rows after the header
  QTest::addColumn<int>("step");
  QTest::addColumn<int>("writes");         // F3 pressed this often
  QTest::addColumn<bool>("resume");        // the answer to the question
  QTest::addColumn<QStringList>("boxes");  // "name: start of its text"
  QTest::addColumn<QStringList>("rows");   // added to the log
  QTest::addColumn<QString>("id1After");
  // clang-format off
  QTest::newRow("a new ID") << QStringList{} << 10 << 2 << false << QStringList{}
                            << (PassRows("0012340", false) + PassRows("0012350", false)) << "0012360";
  QTest::newRow("an ID written, going on after it")
      << QStringList{"<b>t0</b>,0012340" + kWritten} << 10 << 1 << true
      << QStringList{"ResumeBox: ID1 0012340 was already written at <b>t0</b> (the production log shows it).\n"
                     "Write ID1 0012350, after ID1 0012340 (the last the log shows written)?"}
      << PassRows("0012350", false) << "0012360";
  QTest::newRow("an ID written, not going on")
      << QStringList{"t0,0012340" + kWritten} << 10 << 1 << false
      << QStringList{"ResumeBox: ID1 0012340 was already written at t0"} << QStringList{} << "0012340";
  QTest::newRow("an ID whose pass has no outcome")
      << QStringList{"t0,0012340,,Started"} << 10 << 1 << true
      << QStringList{"ResumeBox: ID1 0012340 may be in a pager: a pass that writes it started at t0 and the "
                     "production log has no outcome for it"}
      << PassRows("0012350", false) << "0012360";
  QTest::newRow("step 0, the same ID again") << QStringList{} << 0 << 2 << false << QStringList{}
                                             << (PassRows("0012340", true) + PassRows("0012340", true)) << "0012340";
  // clang-format on
}

void ProductionTest::writeKeepsTheLog() {
  QFETCH(QStringList, seeded);
  QFETCH(int, step);
  QFETCH(int, writes);
  QFETCH(bool, resume);
  QFETCH(QStringList, boxes);
  QFETCH(QStringList, rows);
  QFETCH(QString, id1After);
  QVERIFY(WriteLog(log_, seeded));
  auto form = OpenWindow("virtual:memory=" + memory_.toStdString());
  ChooseLog(*form, log_);
  SetAutoId(*form, QString::number(step));
  Find<QLineEdit>(form.get(), "ID1Edit")->setText("12340");
  LogBoxes seen(resume);
  for (int i = 0; i < writes; ++i) {
    Find<QAction>(form.get(), "ProgWrite")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  }
  QCOMPARE(seen.texts.size(), boxes.size());
  for (int i = 0; i < boxes.size(); ++i) {
    QVERIFY2(seen.texts.at(i).startsWith(boxes.at(i)), qPrintable(seen.texts.at(i)));
    QCOMPARE(seen.formats.at(i), Qt::PlainText);
  }
  QCOMPARE(RowsWithoutTime(log_).mid(1 + static_cast<int>(seeded.size())), rows);
  QCOMPARE(Find<QLineEdit>(form.get(), "ID1Edit")->text(), id1After);
  if (!rows.isEmpty()) {
    QCOMPARE(zelpaq::IdText(zelpaq::ReadId(Memory(memory_).data(), 0)),
             rows.constLast().section(',', 0, 0).toStdString());
  } else {
    QVERIFY(!QFileInfo::exists(memory_) || zelpaq::ReadId(Memory(memory_).data(), 0) != 12340u);
  }
}

// An auto-ID step of 0 writes one ID into every pager on purpose: the run
// goes on, every pass in the log, unless a run that gave that ID to one pager
// wrote it before.
void ProductionTest::stepZeroRewriteWritesOneIdIntoEveryPager_data() {
  QTest::addColumn<QStringList>("seeded");
  QTest::addColumn<QString>("refused");  // the start of the message, when the run does not start
  // clang-format off
  QTest::newRow("a new log") << QStringList{} << QString();
  QTest::newRow("after a run with step 0")
      << QStringList{"t0,0012340,,Started (auto-ID step 0)", "t0,0012340" + kWritten} << QString();
  QTest::newRow("after a run with a step")
      << QStringList{"t0,0012340,,Started", "t0,0012340" + kWritten}
      << "ErrorBox: ID1 0012340 was already written at t0 (the production log shows it), and not by a run with an "
         "auto-ID step of 0.\nwith an auto-ID step of 0 the run would write ID1 0012340 again";
  // clang-format on
}

void ProductionTest::stepZeroRewriteWritesOneIdIntoEveryPager() {
  QFETCH(QStringList, seeded);
  QFETCH(QString, refused);
  QVERIFY(WriteLog(log_, seeded));
  auto form = OpenWindow("virtual:memory=" + memory_.toStdString());
  ChooseLog(*form, log_);
  Find<QLineEdit>(form.get(), "ID1Edit")->setText("12340");
  QSignalSpy passes(form.get(), &MainForm::rewritePass);
  LogBoxes seen(false);
  Find<QAction>(form.get(), "ProgReWrite")->trigger();
  if (refused.isEmpty()) {
    QTRY_VERIFY_WITH_TIMEOUT(passes.count() >= 3, kCommandTimeout);
    QTest::keyClick(form.get(), Qt::Key_Escape);
  }
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  QStringList rows;
  for (const auto& pass : passes) {
    QVERIFY(pass.at(0).toBool());
    QCOMPARE(pass.at(1).toUInt(), 12340u);
    rows << PassRows("0012340", true);
  }
  QCOMPARE(RowsWithoutTime(log_).mid(1 + static_cast<int>(seeded.size())), rows);
  if (refused.isEmpty()) {
    QCOMPARE(seen.texts, QStringList{});
  } else {
    QCOMPARE(passes.count(), 0);
    QCOMPARE(seen.texts.size(), 1);
    QVERIFY2(seen.texts.constFirst().startsWith(refused), qPrintable(seen.texts.constFirst()));
  }
}

// Write and ReWrite follow one rule at the end of the ID range: no wrap, ID1
// stays at the last ID written, and neither writes it again while the step
// would go on from it; another ID1 is written as ever.
void ProductionTest::theEndOfTheIdRange_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("step");
  QTest::addColumn<QList<uint>>("sent");
  QTest::addColumn<QString>("message");
  // clang-format off
  QTest::newRow("Write") << "ProgWrite" << 2097150 << 5 << QList<uint>{2097150}
                         << "ID1 2097150 was the last ID written: the next one (2097155) would be outside 0 to "
                            "2097151, and wrapping would repeat IDs already written.\nEnter another ID1 to go on.";
  QTest::newRow("Write, a step past the end") << "ProgWrite" << 2097000 << 9999 << QList<uint>{2097000}
                                              << "ID1 2097000 was the last ID written: the next one (2106999)";
  QTest::newRow("ReWrite") << "ProgReWrite" << 2097140 << 5 << QList<uint>{2097140, 2097145, 2097150}
                           << "The run stopped: ID1 2097150 was the last ID written: the next one (2097155)";
  // clang-format on
}

void ProductionTest::theEndOfTheIdRange() {
  QFETCH(QString, command);
  QFETCH(int, start);
  QFETCH(int, step);
  QFETCH(QList<uint>, sent);
  QFETCH(QString, message);
  auto form = OpenWindow("virtual:memory=" + memory_.toStdString());
  SetAutoId(*form, QString::number(step));
  auto* id1 = Find<QLineEdit>(form.get(), "ID1Edit");
  id1->setText(QString::number(start));
  QSignalSpy passes(form.get(), &MainForm::rewritePass);
  QSignalSpy statuses(form.get(), &MainForm::statusShown);
  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes);
  Find<QAction>(form.get(), command)->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(boxes.count, 1, kCommandTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  QVERIFY2(boxes.text.startsWith(message), qPrintable(boxes.text));
  QCOMPARE(boxes.format, Qt::PlainText);
  if (command == "ProgReWrite") {
    QList<uint> written;
    for (const auto& pass : passes) written << pass.at(1).toUInt();
    QCOMPARE(written, sent);
    QCOMPARE(Find<QLabel>(form.get(), "RunState")->text(), QString("Run ended"));
    QVERIFY2(Find<QLabel>(form.get(), "RunNote")->text().startsWith("ID1 2097150 was the last ID written"),
             qPrintable(Find<QLabel>(form.get(), "RunNote")->text()));
    QCOMPARE(ViewUnfit(*form), QString());
  }
  const QString last = QString::asprintf("%07u", sent.constLast());
  QCOMPARE(id1->text(), last);
  QCOMPARE(zelpaq::ReadId(Memory(memory_).data(), 0), sent.constLast());

  // Neither command writes the last ID again.
  statuses.clear();
  for (const char* again : {"ProgWrite", "ProgReWrite"}) {
    Find<QAction>(form.get(), again)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  }
  QCOMPARE(boxes.count, 3);
  QVERIFY2(boxes.text.startsWith("ID1 " + last + " was the last ID written") &&
               boxes.text.endsWith("Enter another ID1 to go on."),
           qPrintable(boxes.text));
  QCOMPARE(statuses.count(), 0);
  QCOMPARE(passes.count(), command == "ProgReWrite" ? sent.size() : 0);
  // Another ID1 is written as ever.
  id1->setText("100");
  Find<QAction>(form.get(), "ProgWrite")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  QCOMPARE(zelpaq::ReadId(Memory(memory_).data(), 0), 100u);
  QCOMPARE(boxes.count, 3);
}

// The production page: the next ID1 large, the pause after each pager as "swap
// the pager now" counting down, a failed pass and an empty cable told apart,
// "stopping after this pager" as soon as Esc is pressed, how the run ended,
// the counts and the log's name; every text whole in the fixed-size window
// at every step, by the fonts' metrics.
void ProductionTest::rewritePageCanBeReadFromAStepAway_data() {
  QTest::addColumn<QString>("pager");
  QTest::addColumn<QString>("log");      // its file name; "" for none
  QTest::addColumn<QString>("between");  // what RunState shows between two passes
  QTest::addColumn<QString>("counts");   // how RunCounts starts after the run
  // clang-format off
  QTest::newRow("pagers written") << "" << "run.csv" << "Swap the pager now: 1 s" << "Written: ";
  QTest::newRow("a long log name") << "" << "line-3-night-shift-2026-12-13.csv" << "Swap the pager now: 4 s"
                                   << "Written: ";
  QTest::newRow("without a log") << "" << "" << "Swap the pager now: 2 s" << "Written: ";
  QTest::newRow("a refused password") << "password=1234" << "run.csv" << "Pass failed: trying again"
                                      << "Written: 0    Failed passes: ";
  QTest::newRow("no pager") << "absent" << "run.csv" << "No pager on the cable: trying again"
                            << "Written: 0    Failed passes: 0";
  // clang-format on
}

void ProductionTest::rewritePageCanBeReadFromAStepAway() {
  QFETCH(QString, pager);
  QFETCH(QString, log);
  QFETCH(QString, between);
  QFETCH(QString, counts);
  auto form = OpenWindow(("virtual" + (pager.isEmpty() ? QString() : ":" + pager)).toStdString());
  if (!log.isEmpty()) ChooseLog(*form, dir_->filePath(log));
  SetAutoId(*form, "10");
  Find<QLineEdit>(form.get(), "ID1Edit")->setText("12340");
  auto* pages = Find<QTabWidget>(form.get(), "PageControl");
  auto* view = Find<QWidget>(form.get(), "RunView");
  // Before a run the page says what it is for, and names the log.
  QCOMPARE(pages->tabText(pages->indexOf(view)), QString("Production"));
  pages->setCurrentWidget(view);
  QTRY_COMPARE(Find<QLabel>(form.get(), "RunLog")->text(),
               log.isEmpty() ? QString("No production log (Program > Production Log...)") : "Log: " + log);
  QCOMPARE(Find<QLabel>(form.get(), "RunNextId")->text(), QString("No run yet"));
  QCOMPARE(ViewUnfit(*form), QString());
  pages->setCurrentIndex(0);

  // Each state as it is shown, and whether the page then fits.
  QStringList states;
  QStringList unfit;
  auto* state = Find<FitLabel>(form.get(), "RunState");
  QObject::connect(state, &FitLabel::fullTextChanged, form.get(), [&](const QString& text) {
    states << text;
    const QString why = ViewUnfit(*form);
    if (!why.isEmpty()) unfit << text + ": " + why;
  });
  QSignalSpy passes(form.get(), &MainForm::rewritePass);
  Find<QAction>(form.get(), "ProgReWrite")->trigger();
  QCOMPARE(pages->currentWidget(), view);
  QTRY_VERIFY_WITH_TIMEOUT(passes.count() >= 2 && states.contains(between), kCommandTimeout);
  QTest::keyClick(form.get(), Qt::Key_Escape);
  QCOMPARE(Find<QLabel>(form.get(), "RunNote")->text(), QString("Stopping after this pager (Esc)"));
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);

  QCOMPARE(unfit, QStringList{});
  QCOMPARE(states.constLast(), QString("Run ended"));
  QCOMPARE(Find<QLabel>(form.get(), "RunNote")->text(), QString("stopped with Esc"));
  QVERIFY2(Find<QLabel>(form.get(), "RunCounts")->text().startsWith(counts),
           qPrintable(Find<QLabel>(form.get(), "RunCounts")->text()));
  QCOMPARE(Find<QLabel>(form.get(), "RunLog")->text(),
           log.isEmpty() ? QString("No production log (Program > Production Log...)") : "Log: " + log);
  const QString next = Find<QLineEdit>(form.get(), "ID1Edit")->text();
  QCOMPARE(Find<QLabel>(form.get(), "RunNextId")->text(), "Next ID1: " + next);
  QCOMPARE(ViewUnfit(*form), QString());
  // Readable from a step away: the next ID1 at more than twice the window's
  // size, what to do at one and a half times.
  const double base = QApplication::font().pointSizeF();
  QVERIFY(Find<QLabel>(form.get(), "RunNextId")->font().pointSizeF() >= 2.0 * base);
  QVERIFY(state->font().pointSizeF() >= 1.5 * base - 0.01);
  if (pager.isEmpty()) {
    // The pause counts down to the next pass.
    const QStringList countdown{"Swap the pager now: 4 s", "Swap the pager now: 3 s", "Swap the pager now: 2 s",
                                "Swap the pager now: 1 s"};
    const auto from = states.indexOf(countdown.constFirst());
    QVERIFY2(from >= 0 && states.mid(from, 4) == countdown, qPrintable(states.join(" / ")));
  }
  // The pages are a click away, and the status bar keeps the pass's texts.
  QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());
  QCOMPARE(pages->currentIndex(), 0);
}

// The question whether to stop a running Write goes once the Write is over:
// nothing is left to stop, and the window closes as asked.
void ProductionTest::stopQuestionGoesWhenTheWriteIsOver() {
  // Real time: the write must still be going when the question opens.
  auto form = OpenWindow(Traced("virtual:memory=" + memory_.toStdString(), false, dir_->filePath("link.vcd")));
  Find<QAction>(form.get(), "ProgWrite")->trigger();
  QStringList asked;
  ModalAnswer noAnswer([&asked](QWidget* modal) {
    if (!asked.contains(modal->objectName())) asked << modal->objectName();
  });
  QVERIFY(form->close());  // the question is open while the write runs, and goes with it
  QCOMPARE(asked, QStringList{"StopOperationBox"});
  QVERIFY(!form->isVisible());
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  QCOMPARE(zelpaq::ReadId(Memory(memory_).data(), 0), 1234567u);
  QCOMPARE(PowerLevels(dir_->filePath("link.vcd")), QByteArray("010"));
}

QTEST_MAIN(ProductionTest)
#include "ProductionTest.moc"
