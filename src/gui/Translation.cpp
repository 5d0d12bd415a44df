// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace zelpaq::gui {

namespace {

// Where the build puts the compiled translations among the resources, and
// what their names start with.
const QString kDirectory = QStringLiteral(":/i18n");
const QString kPrefix = QStringLiteral("zelpaq_");

struct Installed {
  QPointer<QTranslator> own;
  QPointer<QTranslator> qt;  // Qt's own texts
  QString code;
};

Installed& Current() {
  static Installed installed;
  return installed;
}

void Remove(QPointer<QTranslator>& translator) {
  if (translator == nullptr) return;
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

}  // namespace

QStringList Translations() {
  QStringList codes;
  const QStringList files = QDir(kDirectory).entryList({kPrefix + "*.qm"}, QDir::Files, QDir::Name);
  for (const QString& file : files) codes << file.mid(kPrefix.size()).chopped(3);
  return codes;
}

QString ChooseTranslation(const QStringList& languages) {
  const QStringList offered = Translations();
  for (const QString& name : languages) {
    const QLocale wanted(name);
    // "C" and "POSIX" name no language; a name Qt does not know reads as C.
    if (wanted.language() == QLocale::C) continue;
    if (wanted.language() == QLocale::English) return {};
    for (const QString& code : offered) {
      const QLocale translation(code);
      // Chinese is written in two scripts; a translation in one is no help
      // to a reader of the other.
      if (translation.language() == wanted.language() && translation.script() == wanted.script()) return code;
    }
  }
  return {};
}

bool InstallTranslation(const QString& code) {
  Installed& current = Current();
  Remove(current.own);
  Remove(current.qt);
  current.code.clear();
  if (code.isEmpty()) return true;

  auto* own = new QTranslator(QCoreApplication::instance());
  if (!own->load(kPrefix + code, kDirectory)) {
    delete own;
    return false;
  }
  QCoreApplication::installTranslator(own);
  current.own = own;
  current.code = code;
  // Qt's own translations are a package of their own; without it the
  // standard buttons and file dialogs stay English.
  auto* qt = new QTranslator(QCoreApplication::instance());
  if (qt->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
    current.qt = qt;
  } else {
    delete qt;
  }
  return true;
}

void InstallSystemTranslation() {
  const QString code = ChooseTranslation(QLocale::system().uiLanguages());
  if (!InstallTranslation(code)) InstallTranslation(QString());
}

QString TranslationInUse() {
  const QString& code = Current().code;
  if (code.isEmpty()) return QStringLiteral("English");
  return QLocale(code).nativeLanguageName() + " (" + code + ")";
}

}  // namespace zelpaq::gui
