// SPDX-License-Identifier: GPL-3.0-or-later
// The window as it starts, its caption, pages, menu keys, hints, port items
// and command line.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "Application.h"
#include "CommandLine.h"
#include "GuiTestSupport.h"
#include "Version.h"

using namespace zelpaq::gui;
using namespace zelpaq::gui::test;

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startsWithSettingsAndLpt1();
  void startsWithDefaultTexts_data();
  void startsWithDefaultTexts();
  void startsWithDefaultChecks_data();
  void startsWithDefaultChecks();
  void switchesPages_data();
  void switchesPages();
  void menuKeysWinOverTheFocusedField_data();
  void menuKeysWinOverTheFocusedField();
  void captionIsTheWindowsOwn();
  void showsHintsInPanel2_data();
  void showsHintsInPanel2();
  void escIsNotedAndStillReachesTheControl();
  void portMenuListsItsItems();
  void portItemsCheckOnlyTheirOwn_data();
  void portItemsCheckOnlyTheirOwn();
  void startPortChecksItsItem_data();
  void startPortChecksItsItem();
  void portMenuShowsTheMachinesPortsAndThePortInUse_data();
  void portMenuShowsTheMachinesPortsAndThePortInUse();
  void parsesCommandLine_data();
  void parsesCommandLine();
  void checkingThePortCreatesNothing();
  void helpNamesEveryKindOfPort();
  void argumentsAreCheckedWithoutADisplay_data();
  void argumentsAreCheckedWithoutADisplay();
  void helpAboutNamesTheProgram();
  void helpAndVersionOnlyPrint();
  void startsWithTheProgrammingPasswordFromTheEnvironment_data();
  void startsWithTheProgrammingPasswordFromTheEnvironment();
};

// The programming password a run starts with can be set outside the program;
// a setting that is not digits is reported and the default is used; an empty
// one is no setting.
void WindowTest::startsWithTheProgrammingPasswordFromTheEnvironment_data() {
  QTest::addColumn<QByteArray>("variable");
  QTest::addColumn<int>("bcd");
  QTest::addColumn<bool>("warns");
  // clang-format off
  QTest::newRow("digits") << QByteArray("1234") << 0x1234 << false;
  QTest::newRow("short") << QByteArray("7") << 0x0007 << false;
  QTest::newRow("not digits") << QByteArray("12x") << 0x9174 << true;
  QTest::newRow("empty, as unset") << QByteArray("") << 0x9174 << false;
  // clang-format on
}

void WindowTest::startsWithTheProgrammingPasswordFromTheEnvironment() {
  QFETCH(QByteArray, variable);
  QFETCH(int, bcd);
  QFETCH(bool, warns);
  qputenv("ZELPAQ_PROG_PASSWORD", variable);
  auto form = OpenWindow("lpt1");
  qunsetenv("ZELPAQ_PROG_PASSWORD");
  const auto packed = form->progPasswordBcd();
  QCOMPARE(packed[1] * 256 + packed[0], bcd);
  QCOMPARE(Panel(*form, 0), QString(" P:****"));
  QCOMPARE(Panel(*form, 2).contains("ZELPAQ_PROG_PASSWORD"), warns);
}

void WindowTest::startsWithSettingsAndLpt1() {
  auto form = OpenWindow("lpt1");
  // The image's name, its modified mark, then the caption.
  QCOMPARE(form->windowTitle(), QString("Untitled[*] - MIRVAQ  Ver:2.60"));
  QVERIFY(!form->isWindowModified());
  QCOMPARE(form->minimumSize(), form->maximumSize());
  QCOMPARE(Panel(*form, 0), QString(" P:****"));
  QCOMPARE(Panel(*form, 1), QString(" A:0000"));
  QVERIFY(Find<QAction>(form.get(), "PortLPT1")->isChecked());
  for (const char* name : {"PortLPT2", "PortLPT3", "PortVirtual", "FilePassword", "FileAuto"}) {
    QVERIFY2(!Find<QAction>(form.get(), name)->isChecked(), name);
  }
  QCOMPARE(Find<QTabWidget>(form.get(), "PageControl")->currentWidget()->objectName(), QString("LogoTabSheet"));
  QVERIFY(Find<QAction>(form.get(), "EditLogo")->isChecked());
  QVERIFY(!Find<QCheckBox>(form.get(), "Private4Bit")->isEnabled());
  const auto* bar = Find<QWidget>(form.get(), "ProgressBar");
  QCOMPARE(bar->height(), 6);
  // This machine has no parallel port: choosing LPT1 at start is quiet.
  QTest::qWait(50);
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  QCOMPARE(Panel(*form, 2), QString());
}

void WindowTest::startsWithDefaultTexts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("text");
  // clang-format off
  QTest::newRow("ID1") << "ID1Edit" << "1234567";
  QTest::newRow("ID2") << "ID2Edit" << "1234565";
  QTest::newRow("ID3") << "ID3Edit" << "1234561";
  QTest::newRow("ID6") << "ID6Edit" << "1234564";
  QTest::newRow("logo") << "LogoEdit" << "ALPHA-NUMERI  ";
  QTest::newRow("password") << "PwdEdit" << "9174";
  QTest::newRow("unread") << "UnReadEdit" << "3";
  QTest::newRow("sequential") << "SequEdit" << "0";
  QTest::newRow("lcd") << "LCDLevelEdit" << "10";
  // clang-format on
}

void WindowTest::startsWithDefaultTexts() {
  QFETCH(QString, name);
  QFETCH(QString, text);
  auto form = OpenWindow();
  QCOMPARE(Find<QLineEdit>(form.get(), name)->text(), text);
  QCOMPARE(Find<QComboBox>(form.get(), "ComboBox")->currentText(), QString("English"));
}

void WindowTest::startsWithDefaultChecks_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("checked");
  for (int i = 1; i <= 6; ++i) {
    const QString n = QString::number(i);
    QTest::addRow("ID%d enabled", i) << "ID" + n + "Enb" << (i <= 2);
    QTest::addRow("ID%d public", i) << "ID" + n + "Type" << (i >= 2);
  }
  for (const char* on : {"RFInv", "ManualID", "TestMode", "FunA7", "FunB7", "FunC7", "FunD7", "bps1200"}) {
    // clang-format off
    QTest::newRow(on) << on << true;
    // clang-format on
  }
  for (const char* off : {"UrdAlarm", "DateDisp", "MsgSwitch", "Msg2Line", "NumbChar", "Private4Bit", "LcdOff", "FunA4",
                          "FunB14", "bps512", "bps2400"}) {
    // clang-format off
    QTest::newRow(off) << off << false;
    // clang-format on
  }
}

void WindowTest::startsWithDefaultChecks() {
  QFETCH(QString, name);
  QFETCH(bool, checked);
  auto form = OpenWindow();
  QCOMPARE(Find<QAbstractButton>(form.get(), name)->isChecked(), checked);
}

void WindowTest::switchesPages_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<int>("page");
  const char* items[] = {"EditLogo", "EditPage", "EditFun", "EditRF"};
  const Qt::Key keys[] = {Qt::Key_L, Qt::Key_A, Qt::Key_F, Qt::Key_R};
  for (int page = 0; page < 4; ++page) {
    QTest::addRow("menu %s", items[page]) << QString("menu") << page;
    QTest::addRow("Ctrl+%c", char(keys[page])) << QString("key") << page;
    QTest::addRow("tab %d", page) << QString("tab") << page;
  }
}

void WindowTest::switchesPages() {
  QFETCH(QString, how);
  QFETCH(int, page);
  const QString items[] = {"EditLogo", "EditPage", "EditFun", "EditRF"};
  const Qt::Key keys[] = {Qt::Key_L, Qt::Key_A, Qt::Key_F, Qt::Key_R};
  auto form = OpenWindow();
  auto* pages = Find<QTabWidget>(form.get(), "PageControl");
  // Start from another page, so every case is a change.
  const int start = (page + 3) % 4;
  Find<QAction>(form.get(), items[start])->trigger();
  QCOMPARE(pages->currentIndex(), start);

  if (how == "menu") {
    Find<QAction>(form.get(), items[page])->trigger();
  } else if (how == "key") {
    // Keys go to the focused control: a text field where the page has one.
    if (auto* edit = pages->currentWidget()->findChild<QLineEdit*>()) {
      edit->setFocus(Qt::OtherFocusReason);
      QTRY_VERIFY(edit->hasFocus());
    }
    QVERIFY(form->focusWidget() != nullptr);
    QTest::keyClick(form->focusWidget(), keys[page], Qt::ControlModifier);
  } else {
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
  }
  QCOMPARE(pages->currentIndex(), page);
  for (int i = 0; i < 4; ++i) QCOMPARE(Find<QAction>(form.get(), items[i])->isChecked(), i == page);
}

void WindowTest::menuKeysWinOverTheFocusedField_data() {
  // A line edit takes Ctrl+A and Ctrl+X for select all and cut.
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("key");
  // clang-format off
  QTest::newRow("Ctrl+A in LogoEdit") << "LogoEdit" << int(Qt::Key_A);
  QTest::newRow("Ctrl+A in ID3Edit") << "ID3Edit" << int(Qt::Key_A);
  QTest::newRow("Ctrl+X in LogoEdit") << "LogoEdit" << int(Qt::Key_X);
  QTest::newRow("Ctrl+X in PwdEdit") << "PwdEdit" << int(Qt::Key_X);
  // clang-format on
}

void WindowTest::menuKeysWinOverTheFocusedField() {
  QFETCH(QString, field);
  QFETCH(int, key);
  auto form = OpenWindow();
  auto* pages = Find<QTabWidget>(form.get(), "PageControl");
  auto* edit = Find<QLineEdit>(form.get(), field);
  if (field == "PwdEdit") pages->setCurrentIndex(1);
  edit->setFocus(Qt::OtherFocusReason);
  QTRY_VERIFY(edit->hasFocus());
  edit->selectAll();
  const QString text = edit->text();

  QTest::keyClick(form->focusWidget(), Qt::Key(key), Qt::ControlModifier);
  QCOMPARE(edit->text(), text);  // not cut
  if (key == Qt::Key_A) {
    QCOMPARE(pages->currentIndex(), 1);  // Edit > Page Options
    QVERIFY(Find<QAction>(form.get(), "EditPage")->isChecked());
  } else {
    QVERIFY(!form->isVisible());  // File > Exit
  }
}

void WindowTest::captionIsTheWindowsOwn() {
  SetUpApplication();
  QCOMPARE(QApplication::applicationName(), QString(" ZELPAQ"));
  QCOMPARE(QApplication::applicationVersion(), QString("2.60"));
  // The platform appends a display name set of its own to every caption
  // ("MIRVAQ  Ver:2.60 - ZELPAQ"); without one, the display name is just
  // the application's name and follows it.
  QApplication::setApplicationName("renamed");
  const QString display = QGuiApplication::applicationDisplayName();
  QApplication::setApplicationName(" ZELPAQ");
  QCOMPARE(display, QString("renamed"));
  auto form = OpenWindow();
  QCOMPARE(form->windowTitle(), QString("Untitled[*] - MIRVAQ  Ver:2.60"));
}

void WindowTest::showsHintsInPanel2_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("hint");
  // clang-format off
  QTest::newRow("logo") << "LogoEdit" << "Edit LOGO ";
  QTest::newRow("ID enable") << "ID4Enb" << "Enable/Disable ID4";
  QTest::newRow("ID edit") << "ID3Edit" << "Edit ID3 (0000000-2097151)";
  QTest::newRow("ID type") << "ID6Type" << "Select ID6 Message To Private Or Public";
  QTest::newRow("sequential") << "SequEdit" << "Set Sequential Time (0..9 minutte)";
  QTest::newRow("Fun A 4") << "FunA4" << "Set Fun-A Receive 4 Bit Message";
  QTest::newRow("Fun D 14") << "FunD14" << "Set Fun-D Receive 14Bit Message";
  QTest::newRow("2400") << "bps2400" << "Set BPS To 2400 band";
  QTest::newRow("File > Auto") << "FileAuto" << "Input A Number For Auto ADD ID1";
  QTest::newRow("ReWrite") << "ProgReWrite" << "Repeat Write Data To Page - swap the pager during the 4 s pause after each one written, or it is written again with the next ID";
  QTest::newRow("LPT3") << "PortLPT3" << "Set Print Port To 3BCH";
  // clang-format on
}

void WindowTest::showsHintsInPanel2() {
  QFETCH(QString, name);
  QFETCH(QString, hint);
  auto form = OpenWindow();
  if (auto* item = form->findChild<QAction*>(name)) {
    item->hover();
  } else {
    auto* widget = Find<QWidget>(form.get(), name);
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
      if (w->objectName().endsWith("TabSheet")) Find<QTabWidget>(form.get(), "PageControl")->setCurrentWidget(w);
    }
    QTest::mouseMove(widget);
    QTRY_COMPARE(Panel(*form, 2), hint);
  }
  QCOMPARE(Panel(*form, 2), hint);
  QCOMPARE(Panel(*form, 0), QString(" P:****"));
}

void WindowTest::escIsNotedAndStillReachesTheControl() {
  auto form = OpenWindow();
  auto* edit = Find<QLineEdit>(form.get(), "ID2Edit");
  edit->setFocus();
  QVERIFY(!form->stopRequested());

  struct KeyCounter : QObject {
    int escapes = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) ++escapes;
      return false;
    }
  } counter;
  edit->installEventFilter(&counter);
  QTest::keyClick(edit, Qt::Key_Escape);
  QVERIFY(form->stopRequested());
  QCOMPARE(counter.escapes, 1);
}

void WindowTest::portMenuListsItsItems() {
  auto form = OpenWindow();
  QStringList items;  // name, caption, hint; "-" for a separator
  for (const QAction* item : Find<QMenu>(form.get(), "PortMenu")->actions()) {
    items << (item->isSeparator() ? "-" : item->objectName() + " " + item->text() + " " + item->statusTip());
  }
  const QStringList expected{"PortLPT1 LPT1(378h) Set Print Port To 378H",
                             "PortLPT2 LPT2(278h) Set Print Port To 278H",
                             "PortLPT3 LPT3(3BCh) Set Print Port To 3BCH",
                             "-",
                             "PortFtdi FTDI USB Adapter Use The Only FTDI USB Adapter Attached",
                             "-",
                             "PortVirtual Virtual Pager Use The Virtual Pager (No Cable Needed)"};
  QCOMPARE(items, expected);
}

void WindowTest::portItemsCheckOnlyTheirOwn_data() {
  QTest::addColumn<QString>("item");
  // clang-format off
  for (const char* item : {"PortLPT2", "PortLPT3", "PortVirtual", "PortLPT1"}) QTest::newRow(item) << item;
  // clang-format on
}

void WindowTest::portItemsCheckOnlyTheirOwn() {
  QFETCH(QString, item);
  auto form = OpenWindow("lpt2");
  QVERIFY(Find<QAction>(form.get(), "PortLPT2")->isChecked());
  Find<QAction>(form.get(), item)->trigger();
  for (const char* each : {"PortLPT1", "PortLPT2", "PortLPT3", "PortVirtual"}) {
    QCOMPARE(Find<QAction>(form.get(), each)->isChecked(), item == each);
  }
  // A port this machine lacks is chosen without complaint.
  QTest::qWait(20);
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void WindowTest::startPortChecksItsItem_data() {
  QTest::addColumn<QString>("port");
  QTest::addColumn<QString>("item");  // empty: no item is checked
  // clang-format off
  QTest::newRow("LPT3") << "lpt3" << "PortLPT3";
  QTest::newRow("virtual with options") << "virtual:absent" << "PortVirtual";
  QTest::newRow("ppdev path") << "/dev/parport9" << "";
  QTest::newRow("raw") << "raw:0x378" << "";
  // clang-format on
}

void WindowTest::startPortChecksItsItem() {
  QFETCH(QString, port);
  QFETCH(QString, item);
  auto form = OpenWindow(port.toStdString());
  for (const char* each : {"PortLPT1", "PortLPT2", "PortLPT3", "PortVirtual"}) {
    QCOMPARE(Find<QAction>(form.get(), each)->isChecked(), item == each);
  }
}

// The machine here has a standard port and a PCIe card's; the menu lists
// both beside LPT1-3, checks the item of the port the window was started on
// (one of its own for a port no item names), and its hint names the device.
void WindowTest::portMenuShowsTheMachinesPortsAndThePortInUse_data() {
  QTest::addColumn<QString>("port");
  QTest::addColumn<QStringList>("extra");  // items besides the machine's, as "name caption"
  QTest::addColumn<QString>("checked");
  QTest::addColumn<QString>("where");  // the menu's hint after "Port in use: "
  // clang-format off
  QTest::newRow("LPT1") << "lpt1" << QStringList{} << "PortLPT1" << "LPT1 (0x378): /dev/parport0";
  QTest::newRow("LPT2, not here") << "lpt2" << QStringList{} << "PortLPT2"
                                  << "LPT2 (0x278): no such port on this machine";
  QTest::newRow("PCIe card") << "/dev/parport1" << QStringList{} << "PortParport1" << "/dev/parport1 (0xE010)";
  QTest::newRow("device not here") << "/dev/parport9" << QStringList{"PortCommandLine /dev/parport9"}
                                   << "PortCommandLine" << "/dev/parport9: no such port on this machine";
  QTest::newRow("raw") << "raw:0x3BC" << QStringList{"PortCommandLine raw:0x3BC"} << "PortCommandLine"
                       << "raw port I/O at 0x3BC";
  QTest::newRow("virtual") << "virtual:absent" << QStringList{} << "PortVirtual" << "the virtual pager, no hardware";
  // clang-format on
}

void WindowTest::portMenuShowsTheMachinesPortsAndThePortInUse() {
  QFETCH(QString, port);
  QFETCH(QStringList, extra);
  QFETCH(QString, checked);
  QFETCH(QString, where);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  for (const auto& [number, base] : {std::pair{0, "888"}, std::pair{1, "57360"}}) {
    const QString folder = dir.filePath("parport" + QString::number(number));
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + "/base-addr");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(base) + "\t0\n");
  }
  MainFormOptions options;
  options.link.port = port.toStdString();
  options.link.sound = false;
  options.devices.ppdev = {dir.path().toStdString(), "/dev"};
  auto form = OpenWindow(options);

  QStringList items;
  QStringList checks;
  for (const QAction* item : Find<QMenu>(form.get(), "PortMenu")->actions()) {
    if (item->isSeparator()) continue;
    items << item->objectName() + " " + item->text();
    if (item->isChecked()) checks << item->objectName();
  }
  QStringList expected{"PortLPT1 LPT1(378h)", "PortLPT2 LPT2(278h)", "PortLPT3 LPT3(3BCh)",
                       "PortParport0 /dev/parport0 (378h)", "PortParport1 /dev/parport1 (E010h)"};
  expected << extra << "PortFtdi FTDI USB Adapter"
           << "PortVirtual Virtual Pager";
  QCOMPARE(items, expected);
  QCOMPARE(checks, QStringList{checked});
  QCOMPARE(Find<QAction>(form.get(), "PortParport1")->statusTip(), QString("Set Print Port To /dev/parport1"));

  // The menu opened shows it.
  auto* menu = Find<QMenu>(form.get(), "PortMenu");
  auto openMenu = [&] {
    menu->popup(form->mapToGlobal(QPoint(0, 0)));
    const QString hint = QTest::qWaitFor([&] { return menu->isVisible(); }) ? Panel(*form, 2) : "(not opened)";
    menu->close();
    return hint;
  };
  QCOMPARE(openMenu(), "Port in use: " + where);
  // Another port chosen: its item checked, the hint following.
  Find<QAction>(form.get(), "PortParport0")->trigger();
  QCOMPARE(openMenu(), QString("Port in use: /dev/parport0 (0x378)"));
  QVERIFY(Find<QAction>(form.get(), "PortParport0")->isChecked());
  QVERIFY(!Find<QAction>(form.get(), checked)->isChecked());
}

void WindowTest::parsesCommandLine_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("port");
  QTest::addColumn<bool>("fast");
  QTest::addColumn<QString>("file");  // relative to the working folder
  // clang-format off
  QTest::newRow("defaults") << QStringList{} << true << "lpt1" << false << "";
  QTest::newRow("LPT3") << QStringList{"--port", "lpt3"} << true << "lpt3" << false << "";
  QTest::newRow("virtual, fast") << QStringList{"--port", "virtual:layout=legacy", "--fast"} << true
                                 << "virtual:layout=legacy" << true << "";
  QTest::newRow("ppdev path") << QStringList{"--port=/dev/parport1"} << true << "/dev/parport1" << false << "";
  QTest::newRow("unknown port") << QStringList{"--port", "lpt9"} << false << "" << false << "";
  QTest::newRow("unknown virtual option") << QStringList{"--port", "virtual:colour=red"} << false << "" << false
                                          << "";
  QTest::newRow("fast with a real port") << QStringList{"--fast"} << false << "" << false << "";
  QTest::newRow("unknown option") << QStringList{"--speed"} << false << "" << false << "";
  QTest::newRow("image file") << QStringList{"image.psg"} << true << "lpt1" << false << "image.psg";
  QTest::newRow("image file after the port") << QStringList{"--port", "lpt2", "dir/a.psg"} << true << "lpt2" << false
                                             << "dir/a.psg";
  QTest::newRow("two files") << QStringList{"a.psg", "b.psg"} << false << "" << false << "";
  QTest::newRow("empty file name") << QStringList{""} << false << "" << false << "";
  QTest::newRow("missing file") << QStringList{"nosuch.psg"} << false << "" << false << "";
  QTest::newRow("a folder") << QStringList{"dir"} << false << "" << false << "";
  // clang-format on
  // Qt's own options are the application object's, not mistakes.
  // clang-format off
  QTest::newRow("Qt's -platform and -style") << QStringList{"-platform", "offscreen", "-style", "fusion", "x.psg"}
                                             << true << "lpt1" << false << "x.psg";
  QTest::newRow("Qt's --reverse") << QStringList{"--reverse"} << true << "lpt1" << false << "";
  // clang-format on
}

void WindowTest::parsesCommandLine() {
  QFETCH(QStringList, arguments);
  QFETCH(bool, ok);
  QFETCH(QString, port);
  QFETCH(bool, fast);
  QFETCH(QString, file);
  // The files the rows name are there (but nosuch.psg), in a folder of their own.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString oldCurrent = QDir::currentPath();
  QVERIFY(QDir::setCurrent(dir.path()));
  QVERIFY(QDir().mkdir("dir"));
  for (const char* name : {"image.psg", "dir/a.psg", "x.psg", "a.psg", "b.psg"}) {
    QVERIFY(WriteAll(name, Bytes(zelpaq::NewImage())));
  }
  QCommandLineParser parser;
  CommandLine options;
  QString error;
  const ParseResult result = ParseCommandLine(parser, QStringList{"zelpaq"} + arguments, options, error);
  const QString current = QDir::currentPath();
  QDir::setCurrent(oldCurrent);
  QCOMPARE(result == ParseResult::Ok, ok);
  if (!ok) {
    QVERIFY(!error.isEmpty());
    return;
  }
  QCOMPARE(QString::fromStdString(options.form.link.port), port);
  QCOMPARE(options.form.link.fast, fast);
  // Without --port the window starts on the port chosen last.
  QCOMPARE(options.form.portFromSettings, !arguments.join(' ').contains("--port"));
  QCOMPARE(options.form.openFile, file.isEmpty() ? QString() : QDir(current).absoluteFilePath(file));
}

// Run as a desktop starts it, with no display at all: a wrong argument is
// reported (exit 2), help and version are printed, before anything needs one.
void WindowTest::argumentsAreCheckedWithoutADisplay_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("output");  // part of what it prints
  // clang-format off
  QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "bogus";
  QTest::newRow("unknown port") << QStringList{"--port", "bogus"} << 2 << "bogus";
  QTest::newRow("two files") << QStringList{"a.psg", "b.psg"} << 2 << "b.psg";
  QTest::newRow("empty file name") << QStringList{""} << 2 << "an empty name names no file";
  QTest::newRow("missing file") << QStringList{"nosuch.psg"} << 2
                                << "FILE: cannot open nosuch.psg: No such file or directory";
  QTest::newRow("help") << QStringList{"--help"} << 0 << "[FILE]";
  // clang-format on
  for (const char* flag : {"--version", "-v", "-V"}) {
    QTest::addRow("version %s", flag) << QStringList{flag} << 0 << QString("zelpaq ") + zelpaq::kVersion;
  }
}

void WindowTest::argumentsAreCheckedWithoutADisplay() {
  QFETCH(QStringList, arguments);
  QFETCH(int, exitCode);
  QFETCH(QString, output);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(ZELPAQ_PROGRAM, arguments);
  QVERIFY(program.waitForFinished(20000));
  const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput() + program.readAllStandardError());
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), exitCode);
  QVERIFY2(printed.contains(output), qPrintable(printed));
}

void WindowTest::helpAboutNamesTheProgram() {
  auto form = OpenWindow();
  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes);
  Find<QAction>(form.get(), "HelpAboutItem")->trigger();
  QCOMPARE(boxes.count, 1);
  QCOMPARE(boxes.name, QString("AboutBox"));
  QCOMPARE(boxes.title, QString("About ZELPAQ"));
  QCOMPARE(boxes.format, Qt::PlainText);
  for (const QString& part : {QString("ZELPAQ ") + zelpaq::kVersion, QString("Licence: GPL-3.0-or-later"),
                              QString("POCSAG"), QString("parallel port")}) {
    QVERIFY2(boxes.text.contains(part), qPrintable(boxes.text));
  }
}

// The command line is checked as text: the virtual pager's memory file is
// made only when the window builds its link.
void WindowTest::checkingThePortCreatesNothing() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString memory = dir.filePath("pager.bin");
  QCommandLineParser parser;
  CommandLine options;
  QString error;
  const QStringList arguments{"zelpaq", "--port", "virtual:memory=" + memory, "--fast"};
  QVERIFY2(ParseCommandLine(parser, arguments, options, error) == ParseResult::Ok, qPrintable(error));
  QVERIFY(QDir(dir.path()).isEmpty());
}

void WindowTest::helpNamesEveryKindOfPort() {
  QCommandLineParser parser;
  CommandLine options;
  QString error;
  QVERIFY(ParseCommandLine(parser, {"zelpaq", "--help"}, options, error) == ParseResult::Help);
  const QString help = parser.helpText();
  for (const char* name :
       {"lpt1, lpt2, lpt3", "0x378/0x278/0x3BC", "/dev/parportN", "raw:0xNNN", "virtual[:OPTIONS]", "else lpt1)"}) {
    QVERIFY2(help.contains(name), qPrintable(help));
  }
}

void WindowTest::helpAndVersionOnlyPrint() {
  const std::pair<QString, ParseResult> cases[] = {{"--help", ParseResult::Help},
                                                   {"--help-all", ParseResult::Help},
                                                   {"-v", ParseResult::Version},
                                                   {"-V", ParseResult::Version},
                                                   {"--version", ParseResult::Version}};
  for (const auto& [argument, expected] : cases) {
    QCommandLineParser parser;
    CommandLine options;
    QString error;
    QVERIFY2(ParseCommandLine(parser, {"zelpaq", argument}, options, error) == expected, qPrintable(argument));
  }
}

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
