// SPDX-License-Identifier: GPL-3.0-or-later
// The records the window keeps: each one a Read reads (unless kept off; a
// folder that cannot be written is a warning), the one Back Up Before Write
// reads before writing (a failed read writes nothing), and File > Backups...,
// which loads one into the fields as Open does, as one undo step.
#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <chrono>

#include <sys/stat.h>

#include "BackupsDlg.h"
#include "GuiTestSupport.h"
#include "WindowSettings.h"
#include "backups/BackupStore.h"
#include "image/FormFields.h"

using namespace zelpaq::gui;
using namespace zelpaq::gui::test;

namespace {

constexpr int kCommandTimeout = 20000;

QStringList Kept(const QString& folder) { return QDir(folder).entryList({"*.psg"}, QDir::Files, QDir::Name); }

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned Mode(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777U : 0U;
}

void Run(MainForm& form, const char* command) {
  Find<QAction>(&form, command)->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!form.commandRunning(), kCommandTimeout);
}

}  // namespace

class BackupsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void readKeepsEachRecord_data();
  void readKeepsEachRecord();
  void backUpBeforeWrite_data();
  void backUpBeforeWrite();
  void backupsAreListedAndOneLoadsAsAStep();
  void theBackupSettingsAreRemembered();

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString memory_;
  QString backups_;
  QByteArray oldState_;
};

void BackupsTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  memory_ = dir_->filePath("pager.mem");
  oldState_ = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_STATE_HOME", QFile::encodeName(dir_->filePath("state")));
  backups_ = dir_->filePath("state/zelpaq/backups");
  QVERIFY(WindowSettings().setKeepRecords(true));
  QVERIFY(WindowSettings().setBackUpBeforeWrite(false));
}

void BackupsTest::cleanup() {
  qputenv("XDG_STATE_HOME", oldState_);
  dir_.reset();
}

void BackupsTest::readKeepsEachRecord_data() {
  QTest::addColumn<bool>("keep");
  QTest::addColumn<bool>("blocked");  // the state folder is a file
  QTest::addColumn<bool>("legacy");
  QTest::addColumn<QStringList>("kept");
  // clang-format off
  QTest::newRow("kept")           << true  << false << false << QStringList{"-0000042-current.psg"};
  QTest::newRow("legacy pager")   << true  << false << true  << QStringList{"-0000042-legacy.psg"};
  QTest::newRow("keeping off")    << false << false << false << QStringList{};
  QTest::newRow("cannot be kept") << true  << true  << false << QStringList{};
  // clang-format on
}

void BackupsTest::readKeepsEachRecord() {
  QFETCH(bool, keep);
  QFETCH(bool, blocked);
  QFETCH(bool, legacy);
  QFETCH(QStringList, kept);
  zelpaq::PagerImage record = ImageWithLogo("KEEP ME");
  zelpaq::WriteId(record, 0, 42);
  QVERIFY(WriteAll(memory_, Bytes(legacy ? zelpaq::ToLegacyLayout(record) : record)));
  if (blocked) QVERIFY(WriteAll(dir_->filePath("state"), "not a folder"));
  auto form =
      OpenWindow(std::string("virtual:") + (legacy ? "layout=legacy," : "") + "memory=" + memory_.toStdString());
  if (!keep) Find<QAction>(form.get(), "ProgramKeepRecords")->setChecked(false);

  Run(*form, "ProgRead");
  // The read itself went well in every case.
  QCOMPARE(Find<QLineEdit>(form.get(), "LogoEdit")->text(), QString("KEEP ME       "));
  const QStringList files = Kept(backups_);
  QCOMPARE(files.size(), kept.size());
  for (int i = 0; i < kept.size(); ++i) {
    QVERIFY2(files[i].endsWith(kept[i]), qPrintable(files[i]));
    const QString path = QDir(backups_).filePath(files[i]);
    QCOMPARE(Mode(path), 0600U);
    // A legacy pager's record is kept in the current layout, as the window shows it.
    QCOMPARE(ReadAll(path), Bytes(form->pagerImage()));
  }
  const bool warned = Panel(*form, 2).startsWith("Warning: the record read was not kept: ");
  QVERIFY2(warned == blocked, qPrintable(Panel(*form, 2)));
}

void BackupsTest::backUpBeforeWrite_data() {
  QTest::addColumn<QString>("pager");
  QTest::addColumn<bool>("first");
  QTest::addColumn<bool>("blocked");
  QTest::addColumn<bool>("written");
  QTest::addColumn<QString>("status");
  // clang-format off
  QTest::newRow("backed up, then written") << "" << true << false << true << "Write Data To Pager Completion";
  QTest::newRow("off: written only")       << "" << false << false << true << "Write Data To Pager Completion";
  QTest::newRow("read refused")            << ",password=1234" << true << false << false
                                           << "Nothing was written: Password Error";
  QTest::newRow("no pager")                << ",absent" << true << false << false
                                           << "Nothing was written: Pager Power ON Fail !";
  QTest::newRow("record cannot be kept")   << "" << true << true << false << "Nothing was written: ";
  // clang-format on
}

void BackupsTest::backUpBeforeWrite() {
  QFETCH(QString, pager);
  QFETCH(bool, first);
  QFETCH(bool, blocked);
  QFETCH(bool, written);
  QFETCH(QString, status);
  zelpaq::PagerImage old = ImageWithLogo("OLD RECORD");
  zelpaq::WriteId(old, 0, 1000);
  QVERIFY(WriteAll(memory_, Bytes(old)));
  if (blocked) QVERIFY(WriteAll(dir_->filePath("state"), "not a folder"));
  auto form = OpenWindow("virtual:memory=" + memory_.toStdString() + pager.toStdString());
  Find<QAction>(form.get(), "ProgramBackUpFirst")->setChecked(first);
  Find<QLineEdit>(form.get(), "LogoEdit")->setText("NEW RECORD");

  Run(*form, "ProgWrite");
  QVERIFY2(Panel(*form, 2).startsWith(status), qPrintable(Panel(*form, 2)));
  QCOMPARE(Memory(memory_), written ? form->pagerImage() : old);
  const QStringList files = Kept(backups_);
  QCOMPARE(files.size(), first && written ? 1 : 0);
  if (!files.isEmpty()) {
    QVERIFY2(files[0].endsWith("-0001000-current.psg"), qPrintable(files[0]));
    QCOMPARE(ReadAll(QDir(backups_).filePath(files[0])), Bytes(old));
  }
}

void BackupsTest::backupsAreListedAndOneLoadsAsAStep() {
  using namespace std::chrono;
  const zelpaq::BackupStore store(zelpaq::BackupStore::DefaultFolder());
  zelpaq::PagerImage older = ImageWithLogo("OLDER");
  zelpaq::WriteId(older, 0, 7);
  older[100] = 0x5A;  // a byte no field shows comes back too
  zelpaq::PagerImage newer = ImageWithLogo("NEWER");
  zelpaq::WriteId(newer, 0, 2097151);
  const auto now = system_clock::now();
  QVERIFY(store.keep(older, zelpaq::Layout::Current, now - hours(30)).kept());
  QVERIFY(store.keep(newer, zelpaq::Layout::Legacy, now - minutes(5)).kept());

  auto form = OpenWindow();
  auto* logo = Find<QLineEdit>(form.get(), "LogoEdit");
  const QString before = logo->text();
  QStringList rows;
  ModalAnswer answer([&rows](QWidget* modal) {
    auto* dialog = qobject_cast<BackupsDlg*>(modal);
    if (dialog == nullptr) {
      modal->close();
      return;
    }
    for (int i = 0; i < dialog->List->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = dialog->List->topLevelItem(i);
      rows << row->text(1) + " " + row->text(2) + " " + row->text(3).section('-', 2);
    }
    dialog->List->setCurrentItem(dialog->List->topLevelItem(1));
    dialog->Buttons->button(QDialogButtonBox::Open)->click();
  });
  Find<QAction>(form.get(), "FileBackups")->trigger();
  // Newest first.
  QCOMPARE(rows, (QStringList{"2097151 legacy 2097151-legacy.psg", "0000007 current 0000007-current.psg"}));
  QCOMPARE(form->pagerImage(), older);
  QCOMPARE(logo->text(), QString("OLDER         "));
  QCOMPARE(form->imageName(), QString("backup of ID1 0000007"));
  // Save does not offer to replace the backup itself.
  QCOMPARE(form->currentFileName(), QString());
  QVERIFY(!form->isWindowModified());
  QCOMPARE(Find<QAction>(form.get(), "EditUndo")->text(), QString("&Undo Backup"));

  Find<QAction>(form.get(), "EditUndo")->trigger();
  QCOMPARE(logo->text(), before);
  QCOMPARE(form->pagerImage(), zelpaq::NewImage());
  QCOMPARE(form->imageName(), QString("Untitled"));
}

void BackupsTest::theBackupSettingsAreRemembered() {
  {
    auto form = OpenWindow();
    Find<QAction>(form.get(), "ProgramBackUpFirst")->setChecked(true);
    Find<QAction>(form.get(), "ProgramKeepRecords")->setChecked(false);
  }
  auto form = OpenWindow();
  QVERIFY(Find<QAction>(form.get(), "ProgramBackUpFirst")->isChecked());
  QVERIFY(!Find<QAction>(form.get(), "ProgramKeepRecords")->isChecked());
}

QTEST_MAIN(BackupsTest)
#include "BackupsTest.moc"
