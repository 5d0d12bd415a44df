// SPDX-License-Identifier: GPL-3.0-or-later
// The window for users who need more than the defaults: readable under a
// dark desktop palette, and every control named for a screen reader.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <map>

#include "CoreTexts.h"
#include "EditDlg.h"
#include "GuiTestSupport.h"
#include "Translation.h"
#include "image/FieldTable.h"

using namespace zelpaq::gui;
using namespace zelpaq::gui::test;

namespace {

// A dark desktop theme as the Fusion style shows one.
QPalette DarkPalette() {
  QPalette p;
  const QColor window(53, 53, 53);
  const QColor base(42, 42, 42);
  const QColor text(230, 230, 230);
  const QColor disabled(127, 127, 127);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, disabled);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Link, QColor(42, 130, 218));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::black);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, disabled);
  }
  return p;
}

double Luminance(QRgb rgb) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text drawn in `area` of `image`: its most common
// colour is the background; the colour that stands out most from it is the
// text's (anti-aliased edges stand out less than a glyph's core). 0 when
// nothing but background is there.
double TextContrast(const QImage& image, const QRect& area) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  }
  if (counts.empty()) return 0;
  QRgb background = counts.begin()->first;
  for (const auto& [rgb, count] : counts) {
    if (count > counts[background]) background = rgb;
  }
  double best = 0;
  for (const auto& [rgb, count] : counts) best = std::max(best, Contrast(rgb, background));
  return best;
}

// Where `widget`'s text is drawn, in its own coordinates.
QRect TextArea(QWidget* widget) {
  QStyle* style = widget->style();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool radio = qobject_cast<QRadioButton*>(widget) != nullptr;
    return style->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
  }
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // The band the glyphs take, clear of the frame and the focus mark.
    const QFontMetrics metrics = edit->fontMetrics();
    const QRect band(0, (edit->height() - metrics.ascent()) / 2, edit->width(), metrics.ascent());
    return band & edit->rect().adjusted(4, 4, -4, -4);
  }
  return widget->contentsRect();
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup();
  void textsStandOutFromTheirBackground_data();
  void textsStandOutFromTheirBackground();
  void everyControlIsNamed_data();
  void everyControlIsNamed();

 private:
  QPalette standard_;
};

void AccessibilityTest::initTestCase() {
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  standard_ = QApplication::style()->standardPalette();
}

void AccessibilityTest::cleanup() {
  QApplication::setPalette(standard_);
  InstallTranslation(QString());
}

void AccessibilityTest::textsStandOutFromTheirBackground_data() {
  QTest::addColumn<QPalette>("palette");
  // clang-format off
  QTest::newRow("light") << QApplication::style()->standardPalette();
  QTest::newRow("dark") << DarkPalette();
  // clang-format on
}

// Every text of the window, rendered as the desktop's palette has it, at a
// contrast of 4.5:1 or more (WCAG's bar for normal text): the logo, the
// fields, the captions, group and tab titles, the menu bar, the status
// panels. A control that is disabled (Private4Bit) is exempt, as WCAG has it.
void AccessibilityTest::textsStandOutFromTheirBackground() {
  QFETCH(QPalette, palette);
  QApplication::setPalette(palette);
  auto form = OpenWindow();
  Find<QLineEdit>(form.get(), "LogoEdit")->setText("ZELPAQ LOGO 01");
  auto* pages = Find<QTabWidget>(form.get(), "PageControl");
  QStringList faint;
  const auto measure = [&faint, &form](QWidget* widget, const QString& what, QRect area, const QImage& shot) {
    area = QRect(widget->mapTo(form.get(), area.topLeft()), area.size()) & shot.rect();
    const double contrast = TextContrast(shot, area);
    if (contrast < 4.5) faint << QString("%1 \"%2\": %3:1").arg(widget->objectName(), what).arg(contrast, 0, 'f', 2);
  };
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    // No caret or focus mark in the picture: either would pass for text.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QCoreApplication::processEvents();
    const QImage shot = form->grab().toImage();
    QWidget* shown = pages->widget(page);
    for (QWidget* widget : shown->findChildren<QWidget*>()) {
      if (!widget->isVisible() || !widget->isEnabled()) continue;
      if (auto* label = qobject_cast<QLabel*>(widget)) measure(label, label->text(), TextArea(label), shot);
      if (auto* button = qobject_cast<QAbstractButton*>(widget))
        measure(button, button->text(), TextArea(button), shot);
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) measure(edit, edit->text(), TextArea(edit), shot);
      if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        measure(combo, combo->currentText(), combo->rect().adjusted(3, 3, -combo->height(), -3), shot);
      }
      if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        const int title = group->fontMetrics().height();
        measure(group, group->title(), QRect(0, 0, group->width(), title), shot);
      }
    }
    const QTabBar* tabs = pages->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
      measure(const_cast<QTabBar*>(tabs), tabs->tabText(i), tabs->tabRect(i).adjusted(4, 4, -4, -4), shot);
    }
    QMenuBar* bar = form->menuBar();
    for (QAction* menu : bar->actions()) measure(bar, menu->text(), bar->actionGeometry(menu), shot);
    for (int i = 0; i < 3; ++i) {
      auto* panel = Find<QLabel>(form.get(), "StatusPanel" + QString::number(i));
      if (!panel->text().isEmpty()) measure(panel, panel->text(), TextArea(panel), shot);
    }
  }
  QVERIFY2(faint.isEmpty(), qPrintable("too faint:\n" + faint.join('\n')));
}

void AccessibilityTest::everyControlIsNamed_data() {
  QTest::addColumn<QString>("code");
  // clang-format off
  QTest::newRow("English") << QString();
  QTest::newRow("de") << "de";
  QTest::newRow("zh_CN") << "zh_CN";
  // clang-format on
}

// A screen reader can name every control a user can change, each by a name
// of its own, and read each field's help as its description.
void AccessibilityTest::everyControlIsNamed() {
  QFETCH(QString, code);
  QVERIFY(InstallTranslation(code));
  auto form = OpenWindow();
  const auto name = [](QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
  };
  std::map<QString, QString> names;  // name -> object name
  QList<QWidget*> controls;
  for (QWidget* widget : form->findChildren<QWidget*>()) {
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
        qobject_cast<QComboBox*>(widget)) {
      // Qt's own parts (the menu bar's overflow button, hidden) are not the window's.
      if (widget->objectName().isEmpty() || widget->objectName().startsWith("qt_")) continue;
      controls << widget;
    }
  }
  QVERIFY(controls.size() >= 40);
  for (QWidget* control : controls) {
    const QString n = name(control);
    QVERIFY2(!n.trimmed().isEmpty(), qPrintable(control->objectName() + " has no name"));
    const auto [at, added] = names.emplace(n, control->objectName());
    QVERIFY2(added, qPrintable(control->objectName() + " and " + at->second + " are both named " + n));
  }
  for (const zelpaq::ImageField& field : zelpaq::ImageFields()) {
    for (const std::string& object : field.controls) {
      auto* control = Find<QWidget>(form.get(), QString::fromStdString(object));
      QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description), CoreText(field.help));
    }
  }

  // The entry dialog's field is named by its prompt.
  TEditDlg dialog(form.get());
  dialog.Label1->setText(MainForm::tr("Enter 4 Digit For Auto ID(0000-9999)"));
  QCOMPARE(name(dialog.NumbEdit), dialog.Label1->text());
  for (QPushButton* button : {dialog.OKBtn, dialog.CancelBtn}) QCOMPARE(name(button), button->text());
}

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
