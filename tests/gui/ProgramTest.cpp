// SPDX-License-Identifier: GPL-3.0-or-later
// Read, Write and ReWrite from the Program menu against the virtual pager on
// the virtual clock: status texts, progress, ID1 advancing, Esc, settings
// changed during a ReWrite, one operation at a time, ports that cannot be used
// and other failures; closing mid-run in real time; the production log.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <random>
#include <vector>

#include "CloseOnSignals.h"
#include "EditDlg.h"
#include "GuiTestSupport.h"
#include "image/FieldTable.h"
#include "image/PagerImage.h"

using namespace zelpaq::gui;
using namespace zelpaq::gui::test;

namespace {

const QString kReadStart = "Read Ddata For Pager,Wait.........";
const QString kReadDone = "Reaad Data For Pager Completion";
const QString kWriteStart = "Write Data To Pager,Wait.........";
const QString kVerify = "Verify Data For Pager,Wait.........";
const QString kWriteDone = "Write Data To Pager Completion";
const QString kRepeatStart = "Repeat Write Data To Pager,[ESC] Key Exit";
const QString kNotTaken = "The pager's record was not taken: the fields keep your edits";
constexpr int kCommandTimeout = 20000;

QStringList Texts(const QSignalSpy& spy) {
  QStringList texts;
  for (const auto& call : spy) texts << call.at(0).toString();
  return texts;
}

// The highest position the progress bar reaches.
struct ProgressPeak {
  explicit ProgressPeak(QProgressBar* bar) {
    QObject::connect(bar, &QProgressBar::valueChanged, &context, [this](int v) { peak = std::max(peak, v); });
  }
  QObject context;
  int peak = 0;
};

// While it lives, no file of this process may grow beyond `bytes` (a write
// past that fails with EFBIG, SIGXFSZ ignored as the programs ignore it): a
// full disk without root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldAction_ = std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit { bytes, old_.rlim_max };
    ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldAction_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  struct rlimit old_ {};
  void (*oldAction_)(int) = SIG_DFL;
  bool ok_ = false;
};

}  // namespace

class ProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void writeAdvancesId1_data();
  void writeAdvancesId1();
  void failedWriteKeepsId1_data();
  void failedWriteKeepsId1();
  void readShowsThePagersRecord_data();
  void readShowsThePagersRecord();
  void readThenWriteOrSaveKeepsThePagersBytes_data();
  void readThenWriteOrSaveKeepsThePagersBytes();
  void readAdoptsTheRecordWhole_data();
  void readAdoptsTheRecordWhole();
  void failedReadKeepsTheControls();
  void readAsksAboutUnsavedEdits_data();
  void readAsksAboutUnsavedEdits();
  void readBackAfterWrite_data();
  void readBackAfterWrite();
  void rewriteReadsEachPagerBack();
  void rewriteRunsUntilEsc();
  void escBeforeRewriteDoesNotStopIt();
  void rewriteRetriesFailedPassesQuietly();
  void noSecondOperationWhileOneRuns_data();
  void noSecondOperationWhileOneRuns();
  void unusablePortFailsAtOnce_data();
  void unusablePortFailsAtOnce();
  void virtualPagerKeepsItsCommandLineOptions();
  void otherFailuresAreReportedLikePortFailures_data();
  void otherFailuresAreReportedLikePortFailures();
  void rewriteTakesUpSettingsChangedDuringTheRun_data();
  void rewriteTakesUpSettingsChangedDuringTheRun();
  void closingStopsARunningOperation_data();
  void closingStopsARunningOperation();
  void closingDuringAnOperationCanBeCancelled();
  void aSignalClosesTheWindowWithThePagerOff_data();
  void aSignalClosesTheWindowWithThePagerOff();
  void ignoredSignalsStayIgnored();
  void rewriteStopsAtTheEndOfTheIdRange();
  void rewriteKeepsTheProductionLog_data();
  void rewriteKeepsTheProductionLog();
  void logRowsAreTheCommandLines();
  void aLogInUseIsRefused_data();
  void aLogInUseIsRefused();
  void closingDuringRewriteLogsTheStoppedPass();

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString memory_;
};

void ProgramTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  memory_ = dir_->filePath("pager.mem");
}

void ProgramTest::writeAdvancesId1_data() {
  QTest::addColumn<int>("step");
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<QString>("id1");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("sent");
  // clang-format off
  QTest::newRow("step 1") << 1 << true << "1234567" << "1234568" << 1234567;
  QTest::newRow("step 0") << 0 << true << "1234567" << "1234567" << 1234567;
  QTest::newRow("ID1 disabled") << 5 << false << "0000100" << "0000100" << 100;
  // clang-format on
}

void ProgramTest::writeAdvancesId1() {
  QFETCH(int, step);
  QFETCH(bool, enabled);
  QFETCH(QString, id1);
  QFETCH(QString, after);
  QFETCH(int, sent);
  auto form = OpenWindow("virtual:memory=" + memory_.toStdString());
  SetAutoId(*form, QString::number(step));
  Find<QLineEdit>(form.get(), "ID1Edit")->setText(id1);
  Find<QCheckBox>(form.get(), "ID1Enb")->setChecked(enabled);
  auto* bar = Find<QProgressBar>(form.get(), "ProgressBar");
  ProgressPeak progress(bar);
  QSignalSpy statuses(form.get(), &MainForm::statusShown);

  auto* write = Find<QAction>(form.get(), "ProgWrite");
  write->trigger();
  QVERIFY(!write->isEnabled());
  QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);

  QCOMPARE(Texts(statuses), (QStringList{kWriteStart, kVerify, kWriteDone}));
  QCOMPARE(Panel(*form, 2), kWriteDone);
  QCOMPARE(progress.peak, 2 * 128 + 12);
  QCOMPARE(bar->maximum(), 2 * 128 + 12);
  QCOMPARE(bar->value(), 0);
  QVERIFY(write->isEnabled());
  QCOMPARE(QApplication::overrideCursor(), nullptr);

  const zelpaq::PagerImage pager = Memory(memory_);
  QCOMPARE(zelpaq::ReadId(pager.data(), 0), static_cast<std::uint32_t>(sent));
  QCOMPARE(Find<QLineEdit>(form.get(), "ID1Edit")->text(), after);
  QCOMPARE(zelpaq::ReadId(form->pagerImage().data(), 0), after.toUInt());
  // Everything but ID1 went to the pager as the image holds it.
  QCOMPARE(Bytes(pager).mid(3), Bytes(form->pagerImage()).mid(3));
}

void ProgramTest::failedWriteKeepsId1_data() {
  QTest::addColumn<QString>("pager");
  QTest::addColumn<QString>("outcome");
  // clang-format off
  QTest::newRow("wrong password") << "password=1234" << "Password Error";
  QTest::newRow("no pager") << "absent" << "Pager Power ON Fail !";
  QTest::newRow("read-back differs") << "bad-store=5" << "Write Data To Pager Error !";
  // clang-format on
}

void ProgramTest::failedWriteKeepsId1() {
  QFETCH(QString, pager);
  QFETCH(QString, outcome);
  auto form = OpenWindow("virtual:" + pager.toStdString());
  SetAutoId(*form, "1");
  QSignalSpy statuses(form.get(), &MainForm::statusShown);
  Find<QAction>(form.get(), "ProgWrite")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  QCOMPARE(Texts(statuses).constLast(), outcome);
  QCOMPARE(Panel(*form, 2), outcome);
  QCOMPARE(Find<QLineEdit>(form.get(), "ID1Edit")->text(), QString("1234567"));
  QCOMPARE(Find<QProgressBar>(form.get(), "ProgressBar")->value(), 0);
}

void ProgramTest::readShowsThePagersRecord_data() {
  QTest::addColumn<bool>("legacy");
  // clang-format off
  QTest::newRow("current layout") << false;
  QTest::newRow("legacy layout") << true;
  // clang-format on
}

void ProgramTest::readShowsThePagersRecord() {
  QFETCH(bool, legacy);
  const QByteArray logo = "READ BACK TEST";
  zelpaq::PagerImage record = ImageWithLogo(logo);
  record[zelpaq::pos::kLcdLevel] = 21;
  zelpaq::WriteId(record, 4, 777);
  QVERIFY(WriteAll(memory_, Bytes(legacy ? zelpaq::ToLegacyLayout(record) : record)));
  auto form =
      OpenWindow(std::string("virtual:") + (legacy ? "layout=legacy," : "") + "memory=" + memory_.toStdString());
  auto* bar = Find<QProgressBar>(form.get(), "ProgressBar");
  ProgressPeak progress(bar);
  QSignalSpy statuses(form.get(), &MainForm::statusShown);

  auto* read = Find<QAction>(form.get(), "ProgRead");
  read->trigger();
  QVERIFY(!read->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);

  QCOMPARE(Texts(statuses), (QStringList{kReadStart, kReadDone}));
  QCOMPARE(Find<QLineEdit>(form.get(), "LogoEdit")->text(), QString(logo));
  QCOMPARE(Find<QLineEdit>(form.get(), "LCDLevelEdit")->text(), QString("21"));
  QCOMPARE(Find<QLineEdit>(form.get(), "ID5Edit")->text(), QString("0000777"));
  QCOMPARE(progress.peak, 128 + 8);
  QCOMPARE(bar->value(), 0);
  QVERIFY(read->isEnabled());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  // The pager's record is the image now; a legacy pager's missing bytes are
  // those the image had.
  QCOMPARE(form->pagerImage(), record);
  QVERIFY(!form->hasUnsavedEdits());
}

// After a Read, Write and Save send the pager's own bytes, those no control
// shows included, with only the edits made since.
void ProgramTest::readThenWriteOrSaveKeepsThePagersBytes_data() {
  QTest::addColumn<bool>("legacy");
  QTest::addColumn<QString>("then");
  for (const char* then : {"ProgWrite", "FileSave"}) {
    QTest::addRow("current layout, %s", then) << false << then;
    QTest::addRow("legacy layout, %s", then) << true << then;
  }
}

void ProgramTest::readThenWriteOrSaveKeepsThePagersBytes() {
  QFETCH(bool, legacy);
  QFETCH(QString, then);
  // Marker bytes where no control looks, and values of its own in fields.
  zelpaq::PagerImage pager = zelpaq::NewImage();
  for (std::size_t i : {3, 15, 27, 33, 43, 44, 47, 60, 75, 90, 100, 101, 102, 103, 127}) {
    pager[i] = static_cast<std::uint8_t>(0x50 + i);
  }
  pager[24] ^= 0x02;  // bit 1
  pager[25] ^= 0xA8;  // bits 3, 5 and 7
  pager[28] = 7;
  zelpaq::WriteId(pager, 4, 4242);
  const zelpaq::PagerImage memoryBefore = legacy ? zelpaq::ToLegacyLayout(pager) : pager;
  QVERIFY(WriteAll(memory_, Bytes(memoryBefore)));
  auto form =
      OpenWindow(std::string("virtual:") + (legacy ? "layout=legacy," : "") + "memory=" + memory_.toStdString());
  // A legacy pager has no bytes 42-45: they stay what the image held.
  zelpaq::PagerImage expected = pager;
  if (legacy) std::copy_n(form->pagerImage().begin() + 42, 4, expected.begin() + 42);

  Find<QAction>(form.get(), "ProgRead")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  QCOMPARE(Panel(*form, 2), kReadDone);
  QCOMPARE(Find<QLineEdit>(form.get(), "SequEdit")->text(), QString("7"));
  Find<QLineEdit>(form.get(), "ID2Edit")->setText("0000042");
  zelpaq::WriteId(expected, 1, 42);

  if (then == "ProgWrite") {
    Find<QAction>(form.get(), "ProgWrite")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
    QCOMPARE(Panel(*form, 2), kWriteDone);
    zelpaq::PagerImage memoryAfter = memoryBefore;
    zelpaq::WriteId(memoryAfter, 1, 42);
    QCOMPARE(Bytes(Memory(memory_)), Bytes(memoryAfter));
  } else {
    const QString saved = dir_->filePath("read.psg");
    ModalAnswer answer([&saved](QWidget* modal) { AcceptFileName(qobject_cast<QFileDialog*>(modal), saved); });
    Find<QAction>(form.get(), "FileSave")->trigger();
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), Bytes(expected));
  }
  QCOMPARE(Bytes(form->pagerImage()), Bytes(expected));
}

// Records that hold what no control shows as it is, and random ones. After a
// Read, Save gives the pager's record byte for byte, and an edit, then Write,
// changes the edit's bits alone. A code a control cannot show leaves its radio
// group with no button checked, and its tooltip gives the code.
void ProgramTest::readAdoptsTheRecordWhole_data() {
  QTest::addColumn<QByteArray>("record");
  QTest::addColumn<QString>("edit");      // see ApplyEdit
  QTest::addColumn<QStringList>("kept");  // control=code: a control that keeps the code the pager holds
  QTest::addColumn<bool>("known");        // `kept` is all of them (not checked for random records)
  // The built-in image with a plain sequential time, so each row keeps only
  // its own codes.
  const auto with = [](std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    zelpaq::PagerImage image = zelpaq::NewImage();
    image[zelpaq::pos::kSequential] = 0;
    for (const auto& [at, value] : bytes) image[at] = value;
    return Bytes(image);
  };
  const QStringList edits{"ID2Edit", "UrdAlarm", "FunB14", "ComboBox", "SequEdit", "bps2400", "LogoEdit"};
  int n = 0;
  const auto edit = [&] { return edits[n++ % edits.size()]; };
  // The built-in image itself holds 0x30 as its sequential time.
  // clang-format off
  QTest::newRow("built-in") << Bytes(zelpaq::NewImage()) << edit() << QStringList{"SequEdit=0x30"} << true;
  QTest::newRow("Fun types 3, 15, 10, 9") << with({{40, 0xF3}, {41, 0x9A}}) << edit()
                                          << QStringList{"FunA4=0x3", "FunB4=0xF", "FunC4=0xA", "FunD4=0x9"} << true;
  QTest::newRow("baud code 3") << with({{39, 0x03}}) << edit() << QStringList{"bps512=0x03"} << true;
  QTest::newRow("baud code 0xFF") << with({{39, 0xFF}}) << edit() << QStringList{"bps512=0xFF"} << true;
  QTest::newRow("language 7") << with({{38, 0x37}}) << edit() << QStringList{"ComboBox=0x37"} << true;
  QTest::newRow("language 15, high nibble 4") << with({{38, 0x4F}}) << edit() << QStringList{"ComboBox=0x4F"} << true;
  QTest::newRow("French, high nibble 0") << with({{38, 0x05}}) << edit() << QStringList{"ComboBox=0x05"} << true;
  QTest::newRow("LCD level 0x2D") << with({{46, 0x2D}}) << edit() << QStringList{"LCDLevelEdit=0x2D"} << true;
  QTest::newRow("ID high bits") << with({{0, 0xF2}, {20, 0xE0}}) << edit()
                                << QStringList{"ID1Edit=0xF2D687", "ID6Edit=0xE0D684"} << true;
  QTest::newRow("password nibbles above 9") << with({{30, 0xFE}, {31, 0xAB}}) << edit() << QStringList{} << true;
  QTest::newRow("unread alarm 0xD5") << with({{29, 0xD5}}) << edit() << QStringList{"UnReadEdit=0xD5"} << true;
  QTest::newRow("logo with a zero inside") << with({{78, 0x00}, {79, 0x80}}) << edit()
                                           << QStringList{"LogoEdit=41 4C 00 80 41 2D 4E 55 4D 45 52 49 20 20"} << true;
  QTest::newRow("enable and type bytes full") << with({{7, 0xFF}, {26, 0xFF}}) << edit() << QStringList{} << true;
  QTest::newRow("option bits no box shows") << with({{24, 0xFF}, {25, 0xFF}}) << edit() << QStringList{} << true;
  // clang-format on
  std::mt19937 random(20);
  for (int r = 0; r < 8; ++r) {
    zelpaq::PagerImage image{};
    for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
    QTest::addRow("random %d", r) << Bytes(image) << edit() << QStringList{} << false;
  }
}

namespace {

// Changes one control as a user would, and the record as that edit must.
void ApplyEdit(MainForm& form, const QString& control, zelpaq::PagerImage& record) {
  if (control == "ID2Edit") {
    Find<QLineEdit>(&form, control)->setText("0000042");
    record[4] = 0x00;
    record[5] = 0x00;
    record[6] = 0x2A;
  } else if (control == "UrdAlarm") {
    Find<QCheckBox>(&form, control)->toggle();
    record[24] ^= 0x04;
  } else if (control == "FunB14" || control == "bps2400") {
    Find<QAbstractButton>(&form, control)->click();
    if (control == "FunB14") record[40] = static_cast<std::uint8_t>((record[40] & 0x0F) | 0x20);
    if (control == "bps2400") record[39] = 0x02;
  } else if (control == "ComboBox") {
    auto* list = Find<QComboBox>(&form, control);
    list->setCurrentIndex(list->currentIndex() == 3 ? 4 : 3);
    record[38] = static_cast<std::uint8_t>(0x30 + list->currentIndex());
  } else if (control == "SequEdit") {
    auto* edit = Find<QLineEdit>(&form, control);
    edit->setText(edit->text() == "5" ? "6" : "5");
    record[28] = static_cast<std::uint8_t>(edit->text().toInt());
  } else if (control == "LogoEdit") {
    Find<QLineEdit>(&form, control)->setText("EDITED");
    const QByteArray logo = QByteArray("EDITED").leftJustified(14, ' ');
    std::copy(logo.begin(), logo.end(), record.begin() + zelpaq::pos::kLogo);
  } else {
    QFAIL(qPrintable("no such edit: " + control));
  }
}

}  // namespace

void ProgramTest::readAdoptsTheRecordWhole() {
  QFETCH(QByteArray, record);
  QFETCH(QString, edit);
  QFETCH(QStringList, kept);
  QFETCH(bool, known);
  QVERIFY(WriteAll(memory_, record));
  auto form = OpenWindow("virtual:memory=" + memory_.toStdString());
  // Buttons checked before the Read must not stay for a code they do not stand for.
  Find<QAbstractButton>(form.get(), "FunA14")->click();
  Find<QAbstractButton>(form.get(), "bps2400")->click();
  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes, QMessageBox::Discard);
  Find<QAction>(form.get(), "ProgRead")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  answer.reset();
  QCOMPARE(boxes.names, QStringList{"SaveChangesBox"});  // for the clicks before the Read
  QCOMPARE(Panel(*form, 2), kReadDone);
  QCOMPARE(Bytes(form->pagerImage()), record);

  // What a control cannot show, it says it keeps (in the tooltip of the
  // field's first control, a radio group's first button).
  QStringList keeping;
  for (const zelpaq::ImageField& field : zelpaq::ImageFields()) {
    const QString name = QString::fromStdString(field.controls.front());
    const QString tip = Find<QWidget>(form.get(), name)->toolTip();
    const auto match = QRegularExpression("^The image holds (.*) here").match(tip);
    QVERIFY2(tip.isEmpty() || match.hasMatch(), qPrintable(tip));
    if (!match.hasMatch()) continue;
    keeping << name + "=" + match.captured(1);
    // A radio group keeping a code has no button checked.
    for (std::size_t i = 0; field.controls.size() > 1 && i < field.controls.size(); ++i) {
      const QString button = QString::fromStdString(field.controls[i]);
      QVERIFY2(!Find<QAbstractButton>(form.get(), button)->isChecked(), qPrintable(button));
    }
  }
  if (known) QCOMPARE(keeping, kept);

  // Read, then Save: the pager's record.
  const QString saved = dir_->filePath("read.psg");
  {
    ModalAnswer save([&saved](QWidget* modal) { AcceptFileName(qobject_cast<QFileDialog*>(modal), saved); });
    Find<QAction>(form.get(), "FileSave")->trigger();
  }
  QFile file(saved);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), record);

  // Read, an edit, Write: the pager as it was but for the edit.
  zelpaq::PagerImage expected{};
  std::copy(record.begin(), record.end(), expected.begin());
  ApplyEdit(*form, edit, expected);
  Find<QAction>(form.get(), "ProgWrite")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  QCOMPARE(Panel(*form, 2), kWriteDone);
  QCOMPARE(Bytes(Memory(memory_)), Bytes(expected));
  QCOMPARE(Bytes(form->pagerImage()), Bytes(expected));
}

void ProgramTest::failedReadKeepsTheControls() {
  auto form = OpenWindow("virtual:absent");
  Find<QLineEdit>(form.get(), "LogoEdit")->setText("MINE");
  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes, QMessageBox::Discard);  // the edit, for the Read to start
  Find<QAction>(form.get(), "ProgRead")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  QCOMPARE(Panel(*form, 2), QString("Pager Power ON Fail !"));
  QCOMPARE(Find<QLineEdit>(form.get(), "LogoEdit")->text(), QString("MINE"));
}

void ProgramTest::readAsksAboutUnsavedEdits_data() {
  QTest::addColumn<QString>("edit");  // the logo typed before the Read, or while it runs
  QTest::addColumn<int>("button");
  QTest::addColumn<bool>("starts");  // the Read talks to the pager
  QTest::addColumn<bool>("shown");   // the pager's record replaces the fields
  // clang-format off
  QTest::newRow("no edits") << "" << int(QMessageBox::Cancel) << true << true;
  QTest::newRow("before, Discard") << "before" << int(QMessageBox::Discard) << true << true;
  QTest::newRow("before, Cancel") << "before" << int(QMessageBox::Cancel) << false << false;
  QTest::newRow("during, Discard") << "during" << int(QMessageBox::Discard) << true << true;
  QTest::newRow("during, Cancel") << "during" << int(QMessageBox::Cancel) << true << false;
  // clang-format on
}

void ProgramTest::readAsksAboutUnsavedEdits() {
  QFETCH(QString, edit);
  QFETCH(int, button);
  QFETCH(bool, starts);
  QFETCH(bool, shown);
  const QByteArray logo = "IN THE PAGER  ";
  const zelpaq::PagerImage record = ImageWithLogo(logo);
  QVERIFY(WriteAll(memory_, Bytes(record)));
  auto form = OpenWindow("virtual:memory=" + memory_.toStdString());
  auto* logoEdit = Find<QLineEdit>(form.get(), "LogoEdit");
  if (edit == "before") logoEdit->setText("EDITED");
  QSignalSpy statuses(form.get(), &MainForm::statusShown);
  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes, static_cast<QMessageBox::StandardButton>(button));
  Find<QAction>(form.get(), "ProgRead")->trigger();
  // The Read's end reaches the window only through its event loop, below.
  if (edit == "during") logoEdit->setText("EDITED");
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);

  QCOMPARE(boxes.count, edit.isEmpty() ? 0 : 1);
  if (!edit.isEmpty()) QCOMPARE(boxes.name, QString("SaveChangesBox"));
  QCOMPARE(logoEdit->text(), shown ? QString(logo) : QString(edit.isEmpty() ? "ALPHA-NUMERI  " : "EDITED"));
  QStringList expected = starts ? QStringList{kReadStart, kReadDone} : QStringList{};
  // The Read completed, but its record was turned down: the status says so.
  if (starts && !shown) expected << kNotTaken;
  QCOMPARE(Texts(statuses), expected);
  if (starts) QCOMPARE(Panel(*form, 2), expected.constLast());
  // Named for what it is when taken; otherwise still the image it was.
  QCOMPARE(form->imageName(), shown ? QString("pager record (ID1 1234567)") : QString("Untitled"));
  QCOMPARE(form->isWindowModified(), !shown && !edit.isEmpty());
}

// Program > Read Back After Write. A Write whose confirm reached the pager
// garbled (byte 265 of the session spoilt) ends complete with nothing stored
// unless the pager is read back; read back, it fails saying so and ID1 stays.
// A pager that holds the image is written as ever, after a read. The item is
// the running command's: it cannot be changed while one runs.
void ProgramTest::readBackAfterWrite_data() {
  QTest::addColumn<QString>("fault");
  QTest::addColumn<bool>("readBack");
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<QString>("after");  // ID1 once the command is done
  QTest::addColumn<bool>("held");      // the pager holds the image
  const QString notHeld = "Pager Does Not Hold The Image";
  // clang-format off
  QTest::newRow("read back, held") << "" << true
                                   << QStringList{kWriteStart, kVerify, kWriteDone, kReadStart, kReadDone, kWriteDone}
                                   << "0000101" << true;
  QTest::newRow("confirm spoilt, not read back") << ",flip=265" << false
                                                 << QStringList{kWriteStart, kVerify, kWriteDone} << "0000101" << false;
  QTest::newRow("confirm spoilt, read back")
      << ",flip=265" << true
      << QStringList{kWriteStart, kVerify, kWriteDone, kReadStart, kReadDone, notHeld}
      << "0000100" << false;
  // clang-format on
}

void ProgramTest::readBackAfterWrite() {
  QFETCH(QString, fault);
  QFETCH(bool, readBack);
  QFETCH(QStringList, texts);
  QFETCH(QString, after);
  QFETCH(bool, held);
  auto form = OpenWindow("virtual:memory=" + memory_.toStdString() + fault.toStdString());
  SetAutoId(*form, "1");
  Find<QLineEdit>(form.get(), "ID1Edit")->setText("0000100");
  auto* item = Find<QAction>(form.get(), "ProgramReadBack");
  QVERIFY(item->isCheckable());
  QVERIFY(!item->isChecked());
  if (readBack) item->trigger();
  QCOMPARE(item->isChecked(), readBack);
  QSignalSpy statuses(form.get(), &MainForm::statusShown);

  Find<QAction>(form.get(), "ProgWrite")->trigger();
  QVERIFY(!item->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  QVERIFY(item->isEnabled());
  QCOMPARE(item->isChecked(), readBack);

  QCOMPARE(Texts(statuses), texts);
  QCOMPARE(Panel(*form, 2), texts.constLast());
  QCOMPARE(Find<QLineEdit>(form.get(), "ID1Edit")->text(), after);
  QCOMPARE(zelpaq::ReadId(Memory(memory_).data(), 0), held ? 100u : 1234567u);
}

// ReWrite reads each pager back too: a pass whose pager does not hold the
// image is a failed pass, and ID1 does not move.
void ProgramTest::rewriteReadsEachPagerBack() {
  auto form = OpenWindow("virtual:flip=265");
  SetAutoId(*form, "1");
  Find<QLineEdit>(form.get(), "ID1Edit")->setText("12345");
  Find<QAction>(form.get(), "ProgramReadBack")->trigger();
  QSignalSpy passes(form.get(), &MainForm::rewritePass);
  Find<QAction>(form.get(), "ProgReWrite")->trigger();
  QVERIFY(!Find<QAction>(form.get(), "ProgramReadBack")->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(passes.count() >= 2, kCommandTimeout);
  QTest::keyClick(form.get(), Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  for (const auto& pass : passes) {
    QVERIFY(!pass.at(0).toBool());
    QCOMPARE(pass.at(1).toUInt(), 12345u);
  }
  QCOMPARE(Find<QLineEdit>(form.get(), "ID1Edit")->text(), QString("0012345"));
}

void ProgramTest::rewriteRunsUntilEsc() {
  auto form = OpenWindow("virtual:memory=" + memory_.toStdString());
  SetAutoId(*form, "10");
  Find<QLineEdit>(form.get(), "ID1Edit")->setText("12340");
  QSignalSpy passes(form.get(), &MainForm::rewritePass);

  auto* rewrite = Find<QAction>(form.get(), "ProgReWrite");
  rewrite->trigger();
  QVERIFY(!rewrite->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(passes.count() >= 3, kCommandTimeout);
  QVERIFY(form->commandRunning());
  QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  QTest::keyClick(form.get(), Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);

  // Each pager got the next ID1; the run ended after the pass under way.
  for (int i = 0; i < passes.count(); ++i) {
    QVERIFY(passes.at(i).at(0).toBool());
    QCOMPARE(passes.at(i).at(1).toUInt(), 12340u + 10u * static_cast<unsigned>(i));
  }
  const unsigned last = passes.constLast().at(1).toUInt();
  QCOMPARE(zelpaq::ReadId(Memory(memory_).data(), 0), last);
  QCOMPARE(Find<QLineEdit>(form.get(), "ID1Edit")->text(), QString::asprintf("%07u", last + 10));
  QCOMPARE(zelpaq::ReadId(form->pagerImage().data(), 0), last + 10);
  QCOMPARE(Panel(*form, 2), kWriteDone);
  // The progress bar stays where the last pass left it.
  QCOMPARE(Find<QProgressBar>(form.get(), "ProgressBar")->value(), 2 * 128 + 12);
  QVERIFY(rewrite->isEnabled());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void ProgramTest::escBeforeRewriteDoesNotStopIt() {
  auto form = OpenWindow("virtual");
  QTest::keyClick(form.get(), Qt::Key_Escape);
  QVERIFY(form->stopRequested());
  QSignalSpy passes(form.get(), &MainForm::rewritePass);
  Find<QAction>(form.get(), "ProgReWrite")->trigger();
  QVERIFY(!form->stopRequested());
  QTRY_VERIFY_WITH_TIMEOUT(passes.count() >= 2, kCommandTimeout);
  QTest::keyClick(form.get(), Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
}

void ProgramTest::rewriteRetriesFailedPassesQuietly() {
  auto form = OpenWindow("virtual:absent");
  SetAutoId(*form, "1");
  Find<QLineEdit>(form.get(), "ID1Edit")->setText("12345");
  QSignalSpy passes(form.get(), &MainForm::rewritePass);
  QSignalSpy statuses(form.get(), &MainForm::statusShown);
  Find<QAction>(form.get(), "ProgReWrite")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(passes.count() >= 2, kCommandTimeout);
  QTest::keyClick(form.get(), Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);

  for (const auto& pass : passes) QVERIFY(!pass.at(0).toBool());
  QVERIFY(statuses.count() >= 2);
  for (const QString& text : Texts(statuses)) QCOMPARE(text, kRepeatStart);
  // ID1 did not move, but the field shows it as the image holds it.
  QCOMPARE(Find<QLineEdit>(form.get(), "ID1Edit")->text(), QString("0012345"));
}

void ProgramTest::noSecondOperationWhileOneRuns_data() {
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("second");
  QTest::addColumn<QString>("secondsText");  // what the second would have shown first
  // clang-format off
  QTest::newRow("Write during Read") << "ProgRead" << "ProgWrite" << kWriteStart;
  QTest::newRow("ReWrite during Write") << "ProgWrite" << "ProgReWrite" << kRepeatStart;
  QTest::newRow("Read during ReWrite") << "ProgReWrite" << "ProgRead" << kReadStart;
  QTest::newRow("port change during Write") << "ProgWrite" << "PortLPT2" << QString();
  QTest::newRow("File > Open during ReWrite") << "ProgReWrite" << "FileOpen" << QString();
  // clang-format on
}

void ProgramTest::noSecondOperationWhileOneRuns() {
  QFETCH(QString, first);
  QFETCH(QString, second);
  QFETCH(QString, secondsText);
  auto form = OpenWindow("virtual");
  QSignalSpy statuses(form.get(), &MainForm::statusShown);
  Find<QAction>(form.get(), first)->trigger();
  QVERIFY(form->commandRunning());
  auto* other = Find<QAction>(form.get(), second);
  QVERIFY(!other->isEnabled());
  ModalAnswer dialogs([](QWidget* modal) { modal->close(); });
  other->trigger();
  // The command itself refuses too, should its item be reached while enabled.
  other->setEnabled(true);
  other->trigger();
  QVERIFY(form->commandRunning());
  if (first == "ProgReWrite") QTest::keyClick(form.get(), Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  QTest::qWait(20);

  QVERIFY(!form->commandRunning());
  if (!secondsText.isEmpty()) QVERIFY(!Texts(statuses).contains(secondsText));
  QVERIFY(Find<QAction>(form.get(), "PortVirtual")->isChecked());
  QVERIFY(!Find<QAction>(form.get(), "PortLPT2")->isChecked());
  QCOMPARE(dialogs.count(), 0);
  QVERIFY(other->isEnabled());
}

void ProgramTest::unusablePortFailsAtOnce_data() {
  QTest::addColumn<QString>("command");
  // clang-format off
  for (const char* command : {"ProgRead", "ProgWrite", "ProgReWrite"}) QTest::newRow(command) << command;
  // clang-format on
}

void ProgramTest::unusablePortFailsAtOnce() {
  QFETCH(QString, command);
  auto form = OpenWindow("/dev/parport9");
  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes);
  QElapsedTimer clock;
  clock.start();
  auto* item = Find<QAction>(form.get(), command);
  item->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(boxes.count, 1, kCommandTimeout);
  QVERIFY(clock.elapsed() < 5000);
  QCOMPARE(boxes.icon, QMessageBox::Critical);
  QVERIFY2(boxes.text.contains("/dev/parport9"), qPrintable(boxes.text));
  QCOMPARE(Panel(*form, 2), boxes.text);
  QVERIFY(!form->commandRunning());
  QVERIFY(item->isEnabled());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void ProgramTest::virtualPagerKeepsItsCommandLineOptions() {
  const QByteArray logo = "FROM THE FILE ";
  const zelpaq::PagerImage record = ImageWithLogo(logo);
  QVERIFY(WriteAll(memory_, Bytes(record)));
  auto form = OpenWindow("virtual:memory=" + memory_.toStdString());
  Find<QAction>(form.get(), "PortLPT1")->trigger();
  Find<QAction>(form.get(), "PortVirtual")->trigger();
  QVERIFY(Find<QAction>(form.get(), "PortVirtual")->isChecked());
  Find<QAction>(form.get(), "ProgRead")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  QCOMPARE(Find<QLineEdit>(form.get(), "LogoEdit")->text(), QString(logo));
}

void ProgramTest::otherFailuresAreReportedLikePortFailures_data() {
  QTest::addColumn<QString>("command");
  // clang-format off
  for (const char* command : {"ProgWrite", "ProgReWrite"}) QTest::newRow(command) << command;
  // clang-format on
}

void ProgramTest::otherFailuresAreReportedLikePortFailures() {
  QFETCH(QString, command);
  // The virtual pager writes its memory back after each confirmed write; with
  // its folder gone that fails, outside the port.
  const QString folder = dir_->filePath("gone");
  QVERIFY(QDir().mkdir(folder));
  const QString memory = folder + "/pager.mem";
  const QString trace = dir_->filePath("link.vcd");
  auto form = OpenWindow(Traced("virtual:memory=" + memory.toStdString(), true, trace));
  QTRY_VERIFY(QFile::exists(memory));  // made when the port was chosen
  QVERIFY(QDir(folder).removeRecursively());

  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes);
  auto* item = Find<QAction>(form.get(), command);
  item->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(boxes.count, 1, kCommandTimeout);
  QCOMPARE(boxes.icon, QMessageBox::Critical);
  QVERIFY2(boxes.text.contains(memory), qPrintable(boxes.text));
  QCOMPARE(Panel(*form, 2), boxes.text);
  QVERIFY(!form->commandRunning());
  QVERIFY(item->isEnabled());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  const QByteArray power = PowerLevels(trace);
  QVERIFY2(power.contains('1') && power.endsWith('0'), power.constData());
  // The window goes on working.
  Find<QAction>(form.get(), "ProgRead")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  QCOMPARE(Panel(*form, 2), kReadDone);
}

void ProgramTest::rewriteTakesUpSettingsChangedDuringTheRun_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<bool>("okAfter");   // the passes after the change succeed
  QTest::addColumn<int>("stepAfter");  // and a success advances ID1 by this much
  // clang-format off
  QTest::newRow("auto-ID step") << "FileAuto" << true << 1000;
  QTest::newRow("ID1 disabled") << "ID1Enb" << true << 0;
  QTest::newRow("password") << "FilePassword" << false << 10;
  // clang-format on
}

void ProgramTest::rewriteTakesUpSettingsChangedDuringTheRun() {
  QFETCH(QString, change);
  QFETCH(bool, okAfter);
  QFETCH(int, stepAfter);
  auto form = OpenWindow("virtual:memory=" + memory_.toStdString());
  SetAutoId(*form, "10");
  Find<QLineEdit>(form.get(), "ID1Edit")->setText("12340");
  QSignalSpy passes(form.get(), &MainForm::rewritePass);
  Find<QAction>(form.get(), "ProgReWrite")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(passes.count() >= 2, kCommandTimeout);

  if (change == "FileAuto") {
    SetAutoId(*form, QString::number(stepAfter));
  } else if (change == "FilePassword") {
    Enter(*form, "FilePassword", "1234");  // not the pager's
  } else {
    Find<QCheckBox>(form.get(), change)->click();
  }
  // Pass i (its outcome, and the ID1 step the pass before it made) as the
  // settings before the change make it, or as those after.
  auto ok = [&](qsizetype i) { return passes.at(i).at(0).toBool(); };
  auto step = [&](qsizetype i) { return passes.at(i).at(1).toUInt() - passes.at(i - 1).at(1).toUInt(); };
  auto before = [&](qsizetype i) { return ok(i) && step(i) == 10u; };
  auto after = [&](qsizetype i) {
    return ok(i) == okAfter && step(i) == (ok(i - 1) ? static_cast<unsigned>(stepAfter) : 0u);
  };
  QTRY_VERIFY_WITH_TIMEOUT(passes.count() >= 3 && after(passes.count() - 2), 5000);
  QTest::keyClick(form.get(), Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);

  // The first passes wrote 12340, 12350, ...; from one pass on, every pass
  // follows the new setting.
  QCOMPARE(passes.at(0).at(1).toUInt(), 12340u);
  qsizetype i = 1;
  while (i < passes.count() && before(i)) ++i;
  QVERIFY(i < passes.count());
  for (; i < passes.count(); ++i) QVERIFY2(after(i), qPrintable(QString("pass %1").arg(i + 1)));
  const unsigned last = passes.constLast().at(1).toUInt();
  const bool lastOk = ok(passes.count() - 1);
  QCOMPARE(Find<QLineEdit>(form.get(), "ID1Edit")->text(),
           QString::asprintf("%07u", last + (lastOk ? static_cast<unsigned>(stepAfter) : 0u)));
  if (lastOk) QCOMPARE(zelpaq::ReadId(Memory(memory_).data(), 0), last);
}

void ProgramTest::closingStopsARunningOperation_data() {
  QTest::addColumn<QString>("command");
  // clang-format off
  for (const char* command : {"ProgRead", "ProgWrite", "ProgReWrite"}) QTest::newRow(command) << command;
  // clang-format on
}

void ProgramTest::closingStopsARunningOperation() {
  QFETCH(QString, command);
  const QString trace = dir_->filePath("link.vcd");
  // Real time: closing has real waits to cut short.
  auto form = OpenWindow(Traced("virtual", false, trace));
  auto* bar = Find<QProgressBar>(form.get(), "ProgressBar");
  Find<QAction>(form.get(), command)->trigger();
  // The operation takes seconds in real time. While the question is open the
  // window does not look, so the operation's next status and progress still
  // wait in the queue when it closes.
  SeenBoxes boxes;
  ModalAnswer answer([&boxes](QWidget* modal) {
    QThread::msleep(150);
    AnswerBox(qobject_cast<QMessageBox*>(modal), boxes, QMessageBox::Yes);
  });

  QElapsedTimer clock;
  clock.start();
  QVERIFY(form->close());
  QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
  QCOMPARE(boxes.names, QStringList{"StopOperationBox"});
  QVERIFY2(boxes.text.startsWith(Find<QAction>(form.get(), command)->text() + " is running."), qPrintable(boxes.text));
  QCOMPARE(boxes.format, Qt::PlainText);
  QVERIFY(!form->isVisible());
  QVERIFY(!form->commandRunning());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  // The pager was on when the window closed, and is off now.
  QCOMPARE(PowerLevels(trace), QByteArray("010"));
  QSignalSpy statuses(form.get(), &MainForm::statusShown);
  QSignalSpy finished(form.get(), &MainForm::commandFinished);
  const int maximum = bar->maximum();
  const int value = bar->value();
  QTest::qWait(50);  // what was queued before the close is delivered now

  QCOMPARE(statuses.count(), 0);
  QCOMPARE(finished.count(), 0);
  QCOMPARE(bar->maximum(), maximum);
  QCOMPARE(bar->value(), value);
  QCOMPARE(boxes.count, 1);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Declining to stop keeps the window and the operation, which ends as usual.
void ProgramTest::closingDuringAnOperationCanBeCancelled() {
  // On the real clock: a write on the virtual clock can end before the close
  // is asked, and the question under test is then never put.
  MainFormOptions options;
  options.link.port = "virtual:memory=" + memory_.toStdString();
  options.link.fast = false;
  options.link.sound = false;
  options.devices.ppdev.proc = QDir::temp().filePath("zelpaq-test-no-parports").toStdString();
  auto form = OpenWindow(options);
  SetAutoId(*form, "1");
  // A loaded machine can hold the write's thread past what the strict
  // virtual pager allows on the real clock (a checksum error): such a write
  // is tried again, a few times at most.
  for (int attempt = 1;; ++attempt) {
    SeenBoxes boxes;
    auto answer = AnswerMessageBoxes(boxes, QMessageBox::Cancel);
    Find<QAction>(form.get(), "ProgWrite")->trigger();
    QVERIFY(!form->close());
    QCOMPARE(boxes.names, QStringList{"StopOperationBox"});
    QVERIFY(form->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
    if (Panel(*form, 2) == kWriteDone || attempt == 3) break;
    qWarning("write %d ended \"%s\" on a loaded machine: tried again", attempt, qPrintable(Panel(*form, 2)));
  }
  QCOMPARE(Panel(*form, 2), kWriteDone);
  QCOMPARE(zelpaq::ReadId(Memory(memory_).data(), 0), 1234567u);
  // ID1 has moved on since: the window now holds an edit no file has.
  QVERIFY(form->hasUnsavedEdits());
}

void ProgramTest::aSignalClosesTheWindowWithThePagerOff_data() {
  QTest::addColumn<int>("signal");
  QTest::addColumn<bool>("questionOpen");  // the user is being asked to stop the write
  // clang-format off
  QTest::newRow("SIGTERM") << SIGTERM << false;
  QTest::newRow("SIGHUP") << SIGHUP << false;
  QTest::newRow("SIGTERM during the question") << SIGTERM << true;
  // clang-format on
}

// Logging out or killing the program during a write must not leave the pager
// powered: the signal closes the window through its own closing path, asking
// nothing, unsaved edits or not.
void ProgramTest::aSignalClosesTheWindowWithThePagerOff() {
  QFETCH(int, signal);
  QFETCH(bool, questionOpen);
  const QString trace = dir_->filePath("link.vcd");
  auto form = OpenWindow(Traced("virtual", false, trace));
  CloseOnSignals closeOnSignals(*form);
  Find<QLineEdit>(form.get(), "LogoEdit")->setText("NOT SAVED");
  Find<QAction>(form.get(), "ProgWrite")->trigger();
  // A few bytes into the write, so the pager is powered.
  QTRY_VERIFY_WITH_TIMEOUT(Find<QProgressBar>(form.get(), "ProgressBar")->value() > 5, 5000);
  QStringList asked;
  if (questionOpen) {
    // The signal comes while the question waits for an answer.
    ModalAnswer answer([&asked, signal](QWidget* modal) {
      if (asked.isEmpty()) std::raise(signal);
      asked << modal->objectName();
    });
    form->close();
  } else {
    std::raise(signal);
  }
  QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 5000);
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  QCOMPARE(asked, questionOpen ? QStringList{"StopOperationBox"} : QStringList{});
  QVERIFY(!form->commandRunning());
  QCOMPARE(PowerLevels(trace), QByteArray("010"));
}

// A program started with a signal ignored (nohup, a script's trap) keeps it
// ignored, and the handling before the window comes back after it.
void ProgramTest::ignoredSignalsStayIgnored() {
  const auto handlerOf = [](int signal) {
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler;
  };
  const auto oldInt = std::signal(SIGINT, SIG_IGN);
  const auto oldTerm = handlerOf(SIGTERM);
  {
    auto form = OpenWindow("lpt1");
    CloseOnSignals closeOnSignals(*form);
    QVERIFY(handlerOf(SIGINT) == SIG_IGN);
    QVERIFY(handlerOf(SIGTERM) != oldTerm);
  }
  QVERIFY(handlerOf(SIGINT) == SIG_IGN);
  QVERIFY(handlerOf(SIGTERM) == oldTerm);
  std::signal(SIGINT, oldInt);
}

void ProgramTest::rewriteStopsAtTheEndOfTheIdRange() {
  // The 21-bit wrap would hand out IDs already written: the run stops instead.
  auto form = OpenWindow("virtual:memory=" + memory_.toStdString());
  SetAutoId(*form, "5");
  Find<QLineEdit>(form.get(), "ID1Edit")->setText("2097140");
  QSignalSpy passes(form.get(), &MainForm::rewritePass);
  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes);
  Find<QAction>(form.get(), "ProgReWrite")->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(boxes.count, 1, kCommandTimeout);
  QVERIFY(!form->commandRunning());
  QVERIFY(!form->stopRequested());
  QList<uint> sent;
  for (const auto& pass : passes) sent << pass.at(1).toUInt();
  QCOMPARE(sent, (QList<uint>{2097140, 2097145, 2097150}));
  QVERIFY2(boxes.text.contains("ID1 2097150 was the last ID written"), qPrintable(boxes.text));
  QCOMPARE(boxes.icon, QMessageBox::Critical);
  QCOMPARE(Find<QLineEdit>(form.get(), "ID1Edit")->text(), QString("2097150"));
  QCOMPARE(zelpaq::ReadId(Memory(memory_).data(), 0), 2097150u);
  QVERIFY(Find<QAction>(form.get(), "ProgReWrite")->isEnabled());
}

void ProgramTest::rewriteKeepsTheProductionLog_data() {
  QTest::addColumn<QStringList>("seeded");  // IDs the log shows written, in its order, at time t0
  QTest::addColumn<bool>("resume");         // the answer to the resume question
  QTest::addColumn<QStringList>("sent");    // IDs the run writes
  QTest::addColumn<QStringList>("boxes");   // "box name|part of its text", in order
  QTest::addColumn<int>("room");            // bytes the log may grow by during the run; -1 no limit
  // clang-format off
  QTest::newRow("stops before an ID the log holds")
      << QStringList{"0012360"} << false << QStringList{"0012340", "0012350"}
      << QStringList{"ErrorBox|The run stopped: ID1 0012360 was already written at t0"} << -1;
  QTest::newRow("goes on after the last ID written")
      << QStringList{"0012380", "0012340"} << true << QStringList{"0012350", "0012360", "0012370"}
      << QStringList{"ResumeBox|ID1 0012340 was already written at t0", "ResumeBox|Go on at ID1 0012350, after ID1 0012340",
                     "ErrorBox|ID1 0012380 was already written at t0"}
      << -1;
  QTest::newRow("resuming refused") << QStringList{"0012340"} << false << QStringList{}
                                    << QStringList{"ResumeBox|ID1 0012340 was already written at t0"} << -1;
  // clang-format on
  // A pager never gets an ID its log cannot show: no room for the next
  // pass's rows stops the run before that pass, or keeps it from starting.
  // clang-format off
  QTest::newRow("room for one pass")
      << QStringList{} << false << QStringList{"0012340"}
      << QStringList{"ErrorBox|File too large; the run ended before the pass that would write ID1 0012350, so every "
                     "pager written is in the log."}
      << 200;
  QTest::newRow("room for no row") << QStringList{} << false << QStringList{}
                                   << QStringList{"ErrorBox|File too large: the run does not start."} << 20;
  // clang-format on
}

void ProgramTest::rewriteKeepsTheProductionLog() {
  QFETCH(QStringList, seeded);
  QFETCH(bool, resume);
  QFETCH(QStringList, sent);
  QFETCH(QStringList, boxes);
  QFETCH(int, room);
  const QString logPath = dir_->filePath("run.csv");
  {
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write("time,id1,layout,outcome\n");
    for (const QString& id : seeded) log.write(("t0," + id + ",current,Write Data To Pager Completion\n").toUtf8());
  }
  auto form = OpenWindow("virtual");
  ChooseLog(*form, logPath);
  QCOMPARE(form->productionLogPath(), logPath);
  SetAutoId(*form, "10");
  Find<QLineEdit>(form.get(), "ID1Edit")->setText("12340");
  QSignalSpy passes(form.get(), &MainForm::rewritePass);
  LogBoxes seen(resume);
  std::optional<FileSizeLimit> limit;
  if (room >= 0) {
    limit.emplace(static_cast<rlim_t>(QFileInfo(logPath).size() + room));
    QVERIFY(limit->ok());
  }
  Find<QAction>(form.get(), "ProgReWrite")->trigger();
  // Each question or message counts as one box, the resume question too.
  const int expectedBoxes = static_cast<int>(boxes.size()) - (resume ? 1 : 0);
  QTRY_COMPARE_WITH_TIMEOUT(seen.texts.size(), expectedBoxes, kCommandTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  limit.reset();

  QStringList written;
  for (const auto& pass : passes) written << QString::asprintf("%07u", pass.at(1).toUInt());
  QCOMPARE(written, sent);
  int box = 0;
  for (const QString& expected : boxes) {
    const QString name = expected.section('|', 0, 0);
    const QString part = expected.section('|', 1);
    if (box > 0 && name == "ResumeBox" && seen.texts.at(box - 1).startsWith(name + ":")) --box;  // the same box
    QVERIFY2(seen.texts.value(box).startsWith(name + ":") && seen.texts.value(box).contains(part),
             qPrintable(seen.texts.join(" / ")));
    ++box;
  }
  QStringList rows = RowsWithoutTime(logPath).mid(1 + static_cast<int>(seeded.size()));
  QStringList wanted;
  for (const QString& id : sent) wanted << id + ",,Started" << id + ",current,Write Data To Pager Completion";
  QCOMPARE(rows, wanted);
  if (!sent.isEmpty()) {
    // The pass's own text stays in panel 2; the counts are on the production page.
    const unsigned next = sent.constLast().toUInt() + 10;
    QCOMPARE(Panel(*form, 2), kWriteDone);
    QCOMPARE(Find<QLabel>(form.get(), "RunNextId")->text(), QString::asprintf("Next ID1: %07u", next));
    QVERIFY2(Find<QLabel>(form.get(), "RunCounts")
                 ->text()
                 .startsWith(QString("Written: %1    Failed passes: 0").arg(sent.size())),
             qPrintable(Find<QLabel>(form.get(), "RunCounts")->text()));
    QCOMPARE(Find<QLabel>(form.get(), "RunLog")->text(), QString("Log: run.csv"));
  }
  QVERIFY(Find<QAction>(form.get(), "ProgramLog")->isEnabled());
}

void ProgramTest::logRowsAreTheCommandLines() {
  // The same passes in the window and on the command line: the same rows.
  const QString guiLog = dir_->filePath("window.csv");
  const QString cliLog = dir_->filePath("cli.csv");
  {
    QFile log(guiLog);
    QVERIFY(log.open(QIODevice::WriteOnly));
    // Holds the third ID, so the window's run stops after two pagers.
    log.write("time,id1,layout,outcome\nt0,0012360,legacy,Write Data To Pager Completion\n");
  }
  auto form = OpenWindow("virtual:layout=legacy");
  ChooseLog(*form, guiLog);
  SetAutoId(*form, "10");
  Find<QLineEdit>(form.get(), "ID1Edit")->setText("12340");
  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes);
  Find<QAction>(form.get(), "ProgReWrite")->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(boxes.count, 1, kCommandTimeout);
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);

  const QString image = dir_->filePath("a.psg");
  const auto cli = [&](const QStringList& args) {
    QProcess process;
    process.start(ZELPAQ_CLI_PATH, args);
    return process.waitForFinished(kCommandTimeout) && process.exitStatus() == QProcess::NormalExit ? process.exitCode()
                                                                                                    : -1;
  };
  QCOMPARE(cli({"new", image}), 0);
  QCOMPARE(cli({"set", image, "id1=12340", "-o", image}), 0);
  QCOMPARE(cli({"rewrite", image, "--fast", "--port", "virtual:layout=legacy", "--auto-id", "10", "--count", "2",
                "--log", cliLog}),
           0);

  QStringList windowRows = RowsWithoutTime(guiLog);
  windowRows.removeAt(1);  // the row it started with
  QCOMPARE(windowRows, RowsWithoutTime(cliLog));
  QCOMPARE(windowRows.size(), 5);  // the header, and two rows for each pager
}

// A production log that another program uses (a lock held here, on a file
// of its own) is refused at once with the command line's message: when it is
// chosen, and when a run would start with it. Nothing is written to it.
void ProgramTest::aLogInUseIsRefused_data() {
  QTest::addColumn<bool>("heldWhenChosen");
  // clang-format off
  QTest::newRow("when chosen") << true;
  QTest::newRow("when the run starts") << false;
  // clang-format on
}

void ProgramTest::aLogInUseIsRefused() {
  QFETCH(bool, heldWhenChosen);
  const QString logPath = dir_->filePath("held.csv");
  const QByteArray before = "time,id1,layout,outcome\nt0,0000100,current,Write Data To Pager Completion\n";
  {
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write(before);
  }
  auto form = OpenWindow("virtual");
  if (!heldWhenChosen) ChooseLog(*form, logPath);
  const int other = ::open(QFile::encodeName(logPath).constData(), O_RDONLY | O_CLOEXEC);
  QVERIFY(other >= 0);
  QCOMPARE(::flock(other, LOCK_SH | LOCK_NB), 0);
  SeenBoxes boxes;
  ModalAnswer answer([&](QWidget* modal) {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      AcceptFileName(dialog, logPath);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      AnswerBox(box, boxes);
    } else {
      modal->close();
    }
  });
  QSignalSpy passes(form.get(), &MainForm::rewritePass);
  Find<QAction>(form.get(), heldWhenChosen ? "ProgramLog" : "ProgReWrite")->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(boxes.count, 1, kCommandTimeout);
  ::close(other);
  QCOMPARE(boxes.name, QString("ErrorBox"));
  QVERIFY2(boxes.text.contains("held.csv is in use by another program"), qPrintable(boxes.text));
  QVERIFY(!form->commandRunning());
  QCOMPARE(passes.count(), 0);
  QCOMPARE(form->productionLogPath(), heldWhenChosen ? QString() : logPath);
  QFile log(logPath);
  QVERIFY(log.open(QIODevice::ReadOnly));
  QCOMPARE(log.readAll(), before);
}

// Closing the window in the middle of a ReWrite pass stops it at once with
// the pager off; the log's row for that pass says "Stopped", as the command
// line's does, never the text of the step it was in.
void ProgramTest::closingDuringRewriteLogsTheStoppedPass() {
  const QString logPath = dir_->filePath("run.csv");
  const QString trace = dir_->filePath("link.vcd");
  // Real time: the pass must still be going when the window closes.
  auto form = OpenWindow(Traced("virtual", false, trace));
  ChooseLog(*form, logPath);
  const QString id1 = Find<QLineEdit>(form.get(), "ID1Edit")->text();
  Find<QAction>(form.get(), "ProgReWrite")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(Panel(*form, 2).startsWith(kRepeatStart), kCommandTimeout);
  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes, QMessageBox::Yes);
  QVERIFY(form->close());
  QCOMPARE(boxes.names, QStringList{"StopOperationBox"});
  QCOMPARE(PowerLevels(trace), QByteArray("010"));
  const QStringList rows = RowsWithoutTime(logPath);
  QCOMPARE(rows.size(), 3);
  QCOMPARE(rows.at(0), QString("id1,layout,outcome"));
  QCOMPARE(rows.at(1), id1 + ",,Started (auto-ID step 0)");
  QVERIFY2(QRegularExpression("^" + id1 + ",(current)?,Stopped$").match(rows.at(2)).hasMatch(), qPrintable(rows.at(2)));
}

QTEST_MAIN(ProgramTest)
#include "ProgramTest.moc"
