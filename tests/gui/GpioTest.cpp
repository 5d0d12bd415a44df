// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a machine with GPIO chips (tests/gpiosim in place of
// libgpiod, their nodes in a folder of the test's): the I/O Port menu lists
// each chip from the port table with the Raspberry Pi wiring, and the menu's
// hint says which chip and lines the port chosen leads to.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "GpioSim.h"
#include "GuiTestSupport.h"

using namespace zelpaq::gui;
using namespace zelpaq::gui::test;

namespace {

class GpioTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { zelpaq::gpiosim::DetachAll(); }
  void menuListsTheChipsAndSaysWhereTheChosenOneLeads();
};

void GpioTest::menuListsTheChipsAndSaysWhereTheChosenOneLeads() {
  QTemporaryDir dev;
  QVERIFY(dev.isValid());
  for (const char* node : {"gpiochip0", "gpiochip2", "ttyS0"}) {
    QFile file(dev.filePath(node));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  zelpaq::gpiosim::ChipModel pi = zelpaq::gpiosim::RaspberryPi4();
  pi.path = dev.filePath("gpiochip0").toStdString();
  zelpaq::gpiosim::ChipModel expander = zelpaq::gpiosim::Expander("gpiochip2", 16);
  expander.path = dev.filePath("gpiochip2").toStdString();
  zelpaq::gpiosim::Attach({pi, expander});

  MainFormOptions options;
  options.link.port = "virtual";
  options.link.fast = true;
  options.link.sound = false;
  options.devices.ppdev.proc = dev.filePath("no-proc").toStdString();
  options.devices.gpio = dev.path().toStdString();
  auto form = OpenWindow(options);

  auto* menu = Find<QMenu>(form.get(), "PortMenu");
  QStringList items;
  for (const QAction* each : menu->actions()) {
    if (!each->isSeparator()) items << each->objectName() + " " + each->text();
  }
  QVERIFY2(items.contains("PortGpio_gpiochip0 GPIO gpiochip0 (pinctrl-bcm2711)"), qPrintable(items.join(", ")));
  QVERIFY2(items.indexOf("PortGpio_gpiochip2 GPIO gpiochip2 (pca9535)") ==
               items.indexOf("PortGpio_gpiochip0 GPIO gpiochip0 (pinctrl-bcm2711)") + 1,
           qPrintable(items.join(", ")));
  QCOMPARE(items.filter("PortGpio_").size(), 2);

  auto* chip = Find<QAction>(form.get(), "PortGpio_gpiochip0");
  QCOMPARE(chip->statusTip(), QString("Use GPIO Chip gpiochip0, Raspberry Pi Wiring"));
  chip->trigger();
  QVERIFY(chip->isChecked());
  menu->popup(form->mapToGlobal(QPoint(0, 0)));
  QVERIFY(QTest::qWaitFor([&] { return menu->isVisible(); }));
  QCOMPARE(Panel(*form, 2), QString("Port in use: GPIO chip gpiochip0 (pinctrl-bcm2711), "
                                    "power=17,reset=27,sdata_out=22,sclk_out=23,sdata_in=24,sclk_in=25"));
  menu->close();
  // Whatever choosing the port does on its lines, it keeps none of them.
  QCOMPARE(zelpaq::gpiosim::Observed(0).open, 0);
  for (const unsigned offset : {17u, 27u, 22u, 23u, 24u, 25u}) QVERIFY(!zelpaq::gpiosim::Line(0, offset).requested);
}

}  // namespace

QTEST_MAIN(GpioTest)
#include "GpioTest.moc"
