// SPDX-License-Identifier: GPL-3.0-or-later
// The window's language. The translations are built into the program; the
// window speaks the first of the user's languages (LANGUAGE, then LC_ALL,
// LC_MESSAGES, LANG) that it has, and English when English comes first or
// none of them is there. The command line is never translated.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace zelpaq::gui {

// The codes of the built-in translations ("de", "zh_CN", ...), sorted.
QStringList Translations();

// The translation for a list of languages in the user's order, as
// QLocale::uiLanguages() gives them ("de-DE", "fr", "zh-Hans-CN"); empty
// for English.
QString ChooseTranslation(const QStringList& languages);

// Installs the translation `code` (one of Translations(); empty for English)
// for the whole application, with Qt's own texts (standard buttons, file
// dialogs) in that language where Qt's translations are installed. Any
// translation installed before is removed first. False when `code` cannot be
// loaded; the window then speaks English.
bool InstallTranslation(const QString& code);

// Installs the translation the system's locale asks for.
void InstallSystemTranslation();

// The translation in use, e.g. "Deutsch (de)", or "English" when none.
QString TranslationInUse();

}  // namespace zelpaq::gui
