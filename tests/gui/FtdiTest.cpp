// SPDX-License-Identifier: GPL-3.0-or-later
// The window with a simulated FTDI adapter attached (tests/ftdisim in place of
// libftdi1), a strict virtual pager on its cable, all on the virtual clock:
// the I/O Port menu lists the adapter from the port table, the menu's hint
// names it once chosen, and a Write goes through it to the pager.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "FtdiSim.h"
#include "GuiTestSupport.h"
#include "image/FieldTable.h"
#include "image/PagerImage.h"
#include "virtual/ProgrammingProtocol.h"
#include "virtual/VirtualPager.h"

using namespace zelpaq::gui;
using namespace zelpaq::gui::test;

namespace {

constexpr int kCommandTimeout = 20000;

class FtdiTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { zelpaq::ftdisim::DetachAll(); }
  void writeGoesThroughTheAdapterChosen_data();
  void writeGoesThroughTheAdapterChosen();
};

void FtdiTest::writeGoesThroughTheAdapterChosen_data() {
  QTest::addColumn<QString>("chip");
  QTest::addColumn<QString>("item");    // its I/O Port item: name and caption
  QTest::addColumn<QString>("device");  // what the menu's hint says of it
  QTest::newRow("FT232R") << "FT232R"
                          << "PortFtdiA10K1234 ftdi:A10K1234  0403:6001  FT232R USB UART"
                          << "FTDI adapter ftdi:A10K1234";
  QTest::newRow("FT232H") << "FT232H"
                          << "PortFtdiFT1ABCDE ftdi:FT1ABCDE  0403:6014  Single RS232-HS"
                          << "FTDI adapter ftdi:FT1ABCDE";
}

void FtdiTest::writeGoesThroughTheAdapterChosen() {
  QFETCH(QString, chip);
  QFETCH(QString, item);
  QFETCH(QString, device);
  zelpaq::ProgrammingProtocol protocol(zelpaq::FreshPagerMemory(zelpaq::Layout::Current));
  zelpaq::VirtualPager pager(protocol);
  // The cable names no clock: the chip keeps that of the link the window
  // builds for the port, the virtual one since the window runs --fast.
  zelpaq::ftdisim::Attach(
      {chip == "FT232R" ? zelpaq::ftdisim::Ft232r("A10K1234") : zelpaq::ftdisim::Ft232h("FT1ABCDE")},
      {zelpaq::ftdisim::Cable{.pager = &pager}});
  auto form = OpenWindow("virtual");

  QStringList items;
  for (const QAction* each : Find<QMenu>(form.get(), "PortMenu")->actions()) {
    if (!each->isSeparator()) items << each->objectName() + " " + each->text();
  }
  QCOMPARE(items, (QStringList{"PortLPT1 LPT1(378h)", "PortLPT2 LPT2(278h)", "PortLPT3 LPT3(3BCh)",
                               "PortFtdi FTDI USB Adapter", item, "PortVirtual Virtual Pager"}));

  auto* adapter = Find<QAction>(form.get(), item.section(' ', 0, 0));
  adapter->trigger();
  QVERIFY(adapter->isChecked());
  auto* menu = Find<QMenu>(form.get(), "PortMenu");
  menu->popup(form->mapToGlobal(QPoint(0, 0)));
  QVERIFY(QTest::qWaitFor([&] { return menu->isVisible(); }));
  QCOMPARE(Panel(*form, 2),
           "Port in use: " + device + ", power:D0,reset:D1,sdata_out:D2,sclk_out:D3,sdata_in:D4,sclk_in:D5");
  menu->close();

  Find<QLineEdit>(form.get(), "ID1Edit")->setText("0054321");
  Find<QAction>(form.get(), "ProgWrite")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), kCommandTimeout);
  QCOMPARE(Panel(*form, 2), QString("Write Data To Pager Completion"));
  QCOMPARE(pager.violations(), 0);
  QVERIFY(!pager.powered());
  QCOMPARE(zelpaq::ReadId(protocol.memory().data(), 0), 54321u);
  // Everything but ID1 (advanced after the write) as the image holds it.
  QCOMPARE(Bytes(protocol.memory()).mid(3), Bytes(form->pagerImage()).mid(3));
  QVERIFY(!zelpaq::ftdisim::Observed(0).open);
}

}  // namespace

QTEST_MAIN(FtdiTest)
#include "FtdiTest.moc"
