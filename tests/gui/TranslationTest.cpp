// SPDX-License-Identifier: GPL-3.0-or-later
// The window in each of its languages: which one it picks, every text
// translated, every translated text whole in its control at the window's
// size, and the core's texts shown in the window's language.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <cstdio>
#include <map>

#include "CoreTexts.h"
#include "EditDlg.h"
#include "GuiTestSupport.h"
#include "Translation.h"
#include "assembly/PortKinds.h"
#include "image/EntryRules.h"
#include "image/FieldTable.h"
#include "image/FormFields.h"
#include "ops/ReadBack.h"
#include "ops/StatusMessages.h"

using namespace zelpaq::gui;
using namespace zelpaq::gui::test;

namespace {

const QStringList kLanguages{"de", "es", "fr", "zh_CN"};
const QString kSystemTranslation = QStringLiteral("--system-translation");

struct TsMessage {
  QString translation;
  QString type;  // "unfinished", "obsolete", "vanished" or empty
};
// By context and source text.
using TsFile = std::map<std::pair<QString, QString>, TsMessage>;

TsFile ReadTs(const QString& path) {
  TsFile messages;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
  QXmlStreamReader xml(&file);
  QString context;
  QString source;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"source") {
      source = xml.readElementText();
    } else if (xml.name() == u"translation") {
      TsMessage message;
      message.type = xml.attributes().value("type").toString();
      message.translation = xml.readElementText();
      messages[{context, source}] = message;
    }
  }
  if (xml.hasError()) qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
  return messages;
}

// Every text the window's sources mark for translation, as lupdate finds
// them now (not as the .ts files last saw them).
TsFile SourceTexts() {
  QTemporaryDir dir;
  const QString ts = dir.filePath("zelpaq_xx.ts");
  QProcess lupdate;
  lupdate.start(ZELPAQ_LUPDATE, {"-silent", "-locations", "none", ZELPAQ_GUI_SOURCE_DIR, "-ts", ts});
  if (!lupdate.waitForFinished(60000) || lupdate.exitCode() != 0) {
    qFatal("lupdate failed: %s", lupdate.readAllStandardError().constData());
  }
  return ReadTs(ts);
}

QSet<QString> Placeholders(const QString& text) {
  QSet<QString> found;
  static const QRegularExpression marker("%\\d+");
  for (const auto& match : marker.globalMatch(text)) found.insert(match.captured());
  return found;
}

// The mnemonic letter of a caption ("&File": f), or none.
QChar Mnemonic(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return caption[i + 1].toLower();
    ++i;
  }
  return {};
}

}  // namespace

class TranslationTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void everyLanguageIsBuiltIn();
  void choosesTheUsersLanguage_data();
  void choosesTheUsersLanguage();
  void followsTheSystemsLanguage_data();
  void followsTheSystemsLanguage();
  void everyTextIsTranslated_data();
  void everyTextIsTranslated();
  void theCoresTextsAreKnown();
  void textsFitTheirControls_data();
  void textsFitTheirControls();
  void aboutNamesTheTranslation_data();
  void aboutNamesTheTranslation();
  void pagerAndFieldMessagesAreTranslated();

 private:
  static void languages();
};

void TranslationTest::init() {
  // Chinese is measured in a font that has its characters, as on a desktop
  // that shows them at all.
  if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty()) {
    QFAIL("no font with Chinese characters (Debian: fonts-wqy-microhei)");
  }
}

void TranslationTest::cleanup() { InstallTranslation(QString()); }

void TranslationTest::languages() {
  QTest::addColumn<QString>("code");
  // clang-format off
  for (const QString& code : kLanguages) QTest::newRow(qPrintable(code)) << code;
  // clang-format on
}

void TranslationTest::everyLanguageIsBuiltIn() { QCOMPARE(Translations(), kLanguages); }

// As QLocale::uiLanguages() lists LANGUAGE, else LC_ALL, LC_MESSAGES or LANG.
void TranslationTest::choosesTheUsersLanguage_data() {
  QTest::addColumn<QStringList>("languages");
  QTest::addColumn<QString>("code");
  // clang-format off
  QTest::newRow("German") << QStringList{"de-DE", "de"} << "de";
  QTest::newRow("Austrian German") << QStringList{"de-AT"} << "de";
  QTest::newRow("French of Canada") << QStringList{"fr-CA", "fr"} << "fr";
  QTest::newRow("Spanish of Mexico") << QStringList{"es-MX"} << "es";
  QTest::newRow("Simplified Chinese") << QStringList{"zh-Hans-CN", "zh-CN", "zh"} << "zh_CN";
  QTest::newRow("Chinese of Singapore") << QStringList{"zh-SG"} << "zh_CN";
  QTest::newRow("Traditional Chinese is none") << QStringList{"zh-Hant-TW", "zh-TW"} << "";
  QTest::newRow("Traditional, then German") << QStringList{"zh-TW", "de"} << "de";
  QTest::newRow("Italian, then French") << QStringList{"it-IT", "it", "fr"} << "fr";
  QTest::newRow("English first") << QStringList{"en-GB", "de-DE"} << "";
  QTest::newRow("C locale") << QStringList{"C"} << "";
  QTest::newRow("C, then Spanish") << QStringList{"C", "es"} << "es";
  QTest::newRow("none we have") << QStringList{"ja-JP", "ru"} << "";
  QTest::newRow("nothing") << QStringList{} << "";
  // clang-format on
}

void TranslationTest::choosesTheUsersLanguage() {
  QFETCH(QStringList, languages);
  QFETCH(QString, code);
  QCOMPARE(ChooseTranslation(languages), code);
}

// The program as started: the environment a desktop session gives it, read
// the way Qt reads it, in a process of its own (the system's locale is read
// once per process).
void TranslationTest::followsTheSystemsLanguage_data() {
  QTest::addColumn<QStringList>("environment");
  QTest::addColumn<QString>("inUse");
  // clang-format off
  QTest::newRow("LANGUAGE's first one we have")
      << QStringList{"LANGUAGE=it:fr:de", "LANG=de_DE.UTF-8"} << "français (fr)";
  QTest::newRow("LANG") << QStringList{"LANG=es_ES.UTF-8"} << "español de España (es)";
  QTest::newRow("LC_ALL over LANG") << QStringList{"LC_ALL=zh_CN.UTF-8", "LANG=de_DE.UTF-8"}
                                    << QString::fromUtf8("简体中文 (zh_CN)");
  QTest::newRow("LC_MESSAGES over LANG") << QStringList{"LC_MESSAGES=de_AT.UTF-8", "LANG=en_US.UTF-8"}
                                         << "Deutsch (de)";
  QTest::newRow("English first") << QStringList{"LANGUAGE=en:de", "LANG=de_DE.UTF-8"} << "English";
  QTest::newRow("C") << QStringList{"LANG=C"} << "English";
  QTest::newRow("none we have") << QStringList{"LANG=ja_JP.UTF-8"} << "English";
  // clang-format on
}

void TranslationTest::followsTheSystemsLanguage() {
  QFETCH(QStringList, environment);
  QFETCH(QString, inUse);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) env.remove(name);
  for (const QString& setting : environment) env.insert(setting.section('=', 0, 0), setting.section('=', 1));
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QCoreApplication::applicationFilePath(), {kSystemTranslation});
  QVERIFY(program.waitForFinished(30000));
  QCOMPARE(program.exitCode(), 0);
  QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).trimmed(), inUse);
}

void TranslationTest::everyTextIsTranslated_data() { languages(); }

// Against the sources as they are: a text added without a translation, one
// left unfinished, or a translation that drops a %1 fails here.
void TranslationTest::everyTextIsTranslated() {
  QFETCH(QString, code);
  static const TsFile sources = SourceTexts();
  QVERIFY(sources.size() > 100);
  const TsFile ts = ReadTs(QString(ZELPAQ_GUI_SOURCE_DIR) + "/translations/zelpaq_" + code + ".ts");
  QVERIFY(InstallTranslation(code));
  QStringList missing;
  for (const auto& [key, unused] : sources) {
    const auto& [context, source] = key;
    const auto found = ts.find(key);
    const QString where = context + ": \"" + source + "\"";
    if (found == ts.end() || !found->second.type.isEmpty() || found->second.translation.isEmpty()) {
      missing << where;
      continue;
    }
    const QString& translation = found->second.translation;
    QVERIFY2(Placeholders(translation) == Placeholders(source), qPrintable(where + " -> " + translation));
    QVERIFY2(Mnemonic(translation).isNull() == Mnemonic(source).isNull(), qPrintable(where + " -> " + translation));
    // The built-in translation is the one in the file.
    QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData()), translation);
  }
  QVERIFY2(missing.isEmpty(), qPrintable("not translated:\n" + missing.join('\n')));
}

// Whatever the core gives the window to show is one of the texts translated
// on the window's side.
void TranslationTest::theCoresTextsAreKnown() {
  std::vector<std::string> texts{zelpaq::kIdError, zelpaq::kLcdLevelError, zelpaq::NotAnIntegerMessage(""),
                                 zelpaq::NotAnIntegerMessage("12x")};
  for (int i = 0; i < static_cast<int>(zelpaq::StatusMessages.size()); ++i) {
    texts.emplace_back(zelpaq::StatusMessages[static_cast<std::size_t>(i)]);
  }
  texts.emplace_back(zelpaq::kNotHeldText);
  texts.emplace_back(zelpaq::kReadBackFailedText);
  for (const char* language : zelpaq::kLanguages) texts.emplace_back(language);
  for (const zelpaq::ImageField& field : zelpaq::ImageFields()) texts.push_back(field.help);
  zelpaq::DeviceLookup none;
  none.ppdev.proc = QDir::temp().filePath("zelpaq-test-no-parports").toStdString();
  for (const zelpaq::PortKind& kind : zelpaq::PortKinds()) {
    // Captions of words ("Virtual Pager") are translated; a port's name
    // ("LPT1(378h)") and the machine's devices are not.
    for (const zelpaq::PortChoice& choice : kind.choices) {
      if (choice.caption.find(' ') != std::string::npos) texts.push_back(choice.caption);
    }
    for (const zelpaq::PortChoice& choice : zelpaq::MenuChoices(kind, none)) {
      texts.push_back(choice.hint);
      if (const auto name = zelpaq::TryParsePortName(choice.port)) texts.push_back(zelpaq::PortWhere(*name, none));
    }
  }
  for (const std::string& text : texts) QVERIFY2(IsCoreText(text), text.c_str());
  QVERIFY(!IsCoreText("a text the core never gives"));
}

void TranslationTest::textsFitTheirControls_data() {
  QTest::addColumn<QString>("code");
  // clang-format off
  QTest::newRow("English") << QString();
  for (const QString& code : kLanguages) QTest::newRow(qPrintable(code)) << code;
  // clang-format on
}

// At the window's fixed size no text is cut off: labels, check boxes, radio buttons, group titles, tab titles, the
// menu bar, the menus, the language list and the entry dialog.
void TranslationTest::textsFitTheirControls() {
  QFETCH(QString, code);
  static QSize englishSize;
  if (englishSize.isEmpty()) englishSize = OpenWindow()->size();
  QVERIFY(InstallTranslation(code));
  auto form = OpenWindow();
  auto* pages = Find<QTabWidget>(form.get(), "PageControl");
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);  // laid out as when shown
    QCoreApplication::processEvents();
  }

  QStringList cut;
  const auto check = [&cut](bool fits, const QWidget* widget, const QString& text) {
    if (!fits) cut << widget->objectName() + " \"" + text + "\"";
  };
  for (const QLabel* label : form->findChildren<QLabel*>()) {
    // Panel 2 shows hints and status texts as long as they come.
    if (label->objectName() == "StatusPanel2" || label->text().isEmpty()) continue;
    check(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(), label, label->text());
  }
  for (const QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
    if (qobject_cast<const QCheckBox*>(button) == nullptr && qobject_cast<const QRadioButton*>(button) == nullptr) {
      continue;
    }
    check(button->sizeHint().width() <= button->width() && button->sizeHint().height() <= button->height(), button,
          button->text());
  }
  for (const QGroupBox* group : form->findChildren<QGroupBox*>()) {
    check(group->minimumSizeHint().width() <= group->width(), group, group->title());
  }
  const QTabBar* tabs = pages->tabBar();
  const int tabSpace = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
  for (int i = 0; i < tabs->count(); ++i) {
    const QRect rect = tabs->tabRect(i);
    check(rect.width() >= tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) + tabSpace &&
              tabs->rect().contains(rect),
          tabs, tabs->tabText(i));
  }
  // The list is as wide as its longest item needs.
  const auto* combo = Find<QComboBox>(form.get(), "ComboBox");
  check(combo->sizeHint().width() <= combo->width(), combo, combo->currentText());

  // The menu bar shows every menu (no overflow button), each with a
  // mnemonic of its own, and so do the items of each menu.
  QMenuBar* bar = form->menuBar();
  QSet<QChar> titles;
  for (QAction* menu : bar->actions()) {
    const QString title = menu->text();
    check(bar->rect().contains(bar->actionGeometry(menu)) && !bar->actionGeometry(menu).isEmpty(), bar, title);
    QVERIFY2(!titles.contains(Mnemonic(title)), qPrintable("mnemonic used twice: " + title));
    titles.insert(Mnemonic(title));
    QSet<QChar> items;
    for (QAction* item : menu->menu()->actions()) {
      const QChar letter = Mnemonic(item->text());
      if (letter.isNull()) continue;
      QVERIFY2(!items.contains(letter), qPrintable("mnemonic used twice: " + item->text()));
      items.insert(letter);
    }
    check(menu->menu()->sizeHint().width() <= form->screen()->availableGeometry().width(), menu->menu(), title);
  }

  // The entry dialog with the longer of its two prompts.
  TEditDlg dialog(form.get());
  dialog.setWindowTitle(MainForm::tr("Password"));
  dialog.Label1->setText(MainForm::tr("Enter 4 Digit For Password(0000-9999)"));
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  check(dialog.Label1->fontMetrics().horizontalAdvance(dialog.Label1->text()) <= dialog.Label1->contentsRect().width(),
        dialog.Label1, dialog.Label1->text());
  for (const QPushButton* button : {dialog.OKBtn, dialog.CancelBtn}) {
    check(button->sizeHint().width() <= button->width(), button, button->text());
  }
  QVERIFY2(cut.isEmpty(), qPrintable("cut off:\n" + cut.join('\n')));

  // The window is sized by its layouts, so a longer text widens it: a
  // translation may take a few pixels (taller Chinese glyphs, a longer
  // caption), never reshape the window.
  QVERIFY2(form->width() <= englishSize.width() * 21 / 20 && form->height() <= englishSize.height() * 21 / 20,
           qPrintable(QString("%1x%2").arg(form->width()).arg(form->height())));
}

void TranslationTest::aboutNamesTheTranslation_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("name");
  // clang-format off
  QTest::newRow("English") << QString() << "English";
  QTest::newRow("de") << "de" << "Deutsch (de)";
  QTest::newRow("es") << "es" << "español de España (es)";
  QTest::newRow("fr") << "fr" << "français (fr)";
  QTest::newRow("zh_CN") << "zh_CN" << QString::fromUtf8("简体中文 (zh_CN)");
  // clang-format on
}

void TranslationTest::aboutNamesTheTranslation() {
  QFETCH(QString, code);
  QFETCH(QString, name);
  QVERIFY(InstallTranslation(code));
  QCOMPARE(TranslationInUse(), name);
  auto form = OpenWindow();
  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes);
  Find<QAction>(form.get(), "HelpAboutItem")->trigger();
  QCOMPARE(boxes.count, 1);
  QVERIFY2(boxes.text.contains(name), qPrintable(boxes.text));
  QVERIFY2(boxes.text.contains("GPL-3.0-or-later"), qPrintable(boxes.text));
}

// The texts the core gives (a pager's answer, a field's message, a port
// item) reach the window in its language; the window's signals carry what
// it shows.
void TranslationTest::pagerAndFieldMessagesAreTranslated() {
  QVERIFY(InstallTranslation("de"));
  const auto german = [](const char* text) { return QCoreApplication::translate(kCoreTextContext, text); };
  auto form = OpenWindow("virtual:password=1234");
  QStringList shown;
  connect(form.get(), &MainForm::statusShown, form.get(), [&shown](const QString& text) { shown << text; });
  QSignalSpy finished(form.get(), &MainForm::commandFinished);
  Find<QAction>(form.get(), "ProgWrite")->trigger();
  QVERIFY(finished.wait(10000));
  QVERIFY2(!shown.isEmpty(), "no status shown");
  QCOMPARE(shown.constLast(), german("Password Error"));
  QVERIFY(shown.constLast() != "Password Error");
  QCOMPARE(Panel(*form, 2), shown.constLast());

  const auto* virtualItem = Find<QAction>(form.get(), "PortVirtual");
  QCOMPARE(virtualItem->text(), german("Virtual Pager"));
  QCOMPARE(Find<QComboBox>(form.get(), "ComboBox")->itemText(0), german("Chinese"));

  // A field with no number names itself and says why, in German.
  auto* id3 = Find<QLineEdit>(form.get(), "ID3Edit");
  id3->clear();
  SeenBoxes boxes;
  auto answer = AnswerMessageBoxes(boxes);
  Find<QAction>(form.get(), "ProgWrite")->trigger();
  QTRY_COMPARE(boxes.count, 1);
  QCOMPARE(boxes.text,
           MainForm::tr("%1: %2").arg(id3->accessibleName(), german("'%1' is not a valid integer value").arg("")));
  QVERIFY(!boxes.text.contains("is not a valid integer value"));
}

// Started with kSystemTranslation, the program installs the translation the
// system asks for, as the window's main does, and prints which one it is.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (QCoreApplication::arguments().contains(kSystemTranslation)) {
    InstallSystemTranslation();
    std::printf("%s\n", TranslationInUse().toUtf8().constData());
    return 0;
  }
  TranslationTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "TranslationTest.moc"
