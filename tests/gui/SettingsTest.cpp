// SPDX-License-Identifier: GPL-3.0-or-later
// What the window remembers between runs: the port chosen, the production
// log's folder and the backup settings, in the user's config folder (here a
// folder of the test's own). The start-up state without settings, and the
// programming password never stored.
#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "WindowSettings.h"

using namespace zelpaq::gui;
using namespace zelpaq::gui::test;

namespace {

// A window started without --port, as the program starts it then.
std::unique_ptr<MainForm> StartWindow() {
  MainFormOptions options;
  options.link.sound = false;
  options.devices.ppdev.proc = QDir::temp().filePath("zelpaq-test-no-parports").toStdString();
  options.devices.gpio = QDir::temp().filePath("zelpaq-test-no-gpio-chips").toStdString();
  options.portFromSettings = true;
  return OpenWindow(options);
}

QStringList CheckedPorts(const MainForm& form) {
  QStringList checked;
  for (const QAction* item : Find<QMenu>(&form, "PortMenu")->actions()) {
    if (item->isChecked()) checked << item->objectName();
  }
  return checked;
}

// Every file under `folder` and what it holds.
QMap<QString, QByteArray> FilesUnder(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    files[file.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
  }
  return files;
}

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void withoutSettingsTheWindowStartsAsAlways();
  void settingsComeBackInTheNextRun_data();
  void settingsComeBackInTheNextRun();
  void aPortTheMenuNoLongerHasIsNotTaken();
  void theProgrammingPasswordIsNeverStored();
  void aFolderThatCannotBeWrittenIsAWarning();

 private:
  std::unique_ptr<QTemporaryDir> home_;
  QByteArray oldHome_;
};

void SettingsTest::init() {
  home_ = std::make_unique<QTemporaryDir>();
  QVERIFY(home_->isValid());
  oldHome_ = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_->path()));
}

void SettingsTest::cleanup() {
  qputenv("XDG_CONFIG_HOME", oldHome_);
  home_.reset();
}

void SettingsTest::withoutSettingsTheWindowStartsAsAlways() {
  auto form = StartWindow();
  QCOMPARE(CheckedPorts(*form), QStringList{"PortLPT1"});
  const WindowSettings settings;
  QCOMPARE(settings.path(), home_->filePath("zelpaq/zelpaq.conf"));
  QVERIFY(settings.keepRecords());
  QVERIFY(!settings.backUpBeforeWrite());
  QCOMPARE(settings.logFolder(), QString());
  QVERIFY(!settings.port());
  // Starting stores nothing.
  QVERIFY(FilesUnder(home_->path()).isEmpty());
}

void SettingsTest::settingsComeBackInTheNextRun_data() {
  QTest::addColumn<QString>("port");
  QTest::addColumn<QString>("item");
  // clang-format off
  QTest::newRow("LPT2")          << "lpt2" << "PortLPT2";
  QTest::newRow("LPT3")          << "lpt3" << "PortLPT3";
  QTest::newRow("virtual pager") << "virtual" << "PortVirtual";
  // clang-format on
}

void SettingsTest::settingsComeBackInTheNextRun() {
  QFETCH(QString, port);
  QFETCH(QString, item);
  QTemporaryDir logs;
  const QString log = logs.filePath("run.csv");
  {
    auto form = StartWindow();
    Find<QAction>(form.get(), item)->trigger();
    ChooseLog(*form, log);
    QCOMPARE(form->productionLogPath(), log);
    WindowSettings settings;
    QVERIFY(settings.setKeepRecords(false));
    QVERIFY(settings.setBackUpBeforeWrite(true));
  }
  auto form = StartWindow();
  QCOMPARE(CheckedPorts(*form), QStringList{item});
  // The log itself is chosen anew in each run; its dialog opens in its folder.
  QCOMPARE(form->productionLogPath(), QString());
  QString folder;
  {
    ModalAnswer answer([&folder](QWidget* modal) {
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) folder = dialog->directory().absolutePath();
      modal->close();
    });
    Find<QAction>(form.get(), "ProgramLog")->trigger();
  }
  QCOMPARE(folder, QDir(logs.path()).absolutePath());
  const WindowSettings settings;
  QCOMPARE(settings.port(), std::optional<std::string>(port.toStdString()));
  QVERIFY(!settings.keepRecords());
  QVERIFY(settings.backUpBeforeWrite());

  // A port named on the command line wins over the one remembered.
  auto named = OpenWindow("lpt1");
  QCOMPARE(CheckedPorts(*named), QStringList{"PortLPT1"});
}

void SettingsTest::aPortTheMenuNoLongerHasIsNotTaken() {
  WindowSettings settings;
  QVERIFY(settings.setPort("/dev/parport7"));  // a card since taken out
  auto form = StartWindow();
  QCOMPARE(CheckedPorts(*form), QStringList{"PortLPT1"});
}

void SettingsTest::theProgrammingPasswordIsNeverStored() {
  auto form = StartWindow();
  Enter(*form, "FilePassword", "8642");
  QCOMPARE(form->progPasswordBcd(), (zelpaq::PasswordBcd{0x42, 0x86}));
  Find<QAction>(form.get(), "PortLPT2")->trigger();
  ChooseLog(*form, home_->filePath("log.csv"));
  form.reset();
  const auto files = FilesUnder(home_->path());
  QVERIFY(!files.isEmpty());
  for (auto it = files.begin(); it != files.end(); ++it) {
    QVERIFY2(!it.value().contains("8642"), qPrintable(it.key()));
  }
}

void SettingsTest::aFolderThatCannotBeWrittenIsAWarning() {
  // The config folder is a file: nothing can be saved there.
  QVERIFY(WriteAll(home_->filePath("zelpaq"), "not a folder"));
  auto form = StartWindow();
  Find<QAction>(form.get(), "PortLPT2")->trigger();
  QCOMPARE(CheckedPorts(*form), QStringList{"PortLPT2"});  // it holds for this run
  QVERIFY2(Panel(*form, 2).startsWith("Warning: the settings cannot be saved in "), qPrintable(Panel(*form, 2)));
}

QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
