// SPDX-License-Identifier: GPL-3.0-or-later
// zelpaq: the pager programmer's window.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "Application.h"
#include "CloseOnSignals.h"
#include "CommandLine.h"
#include "MainForm.h"
#include "Translation.h"
#include "files/RegularFile.h"

int main(int argc, char** argv) {
  zelpaq::OpenStandardStreams();
  zelpaq::IgnoreFileSizeSignal();
  // The arguments are checked before anything needs a display: a mistake is
  // reported the same with one or without.
  QCommandLineParser parser;
  zelpaq::gui::CommandLine options;
  QString error;
  const auto result = zelpaq::gui::ParseCommandLine(parser, zelpaq::gui::ProgramArguments(argc, argv), options, error);
  if (result == zelpaq::gui::ParseResult::Error) {
    std::fprintf(stderr, "zelpaq: %s\n", qPrintable(error));
    return 2;
  }
  if (result != zelpaq::gui::ParseResult::Ok) {
    // Printing the help or the version needs no display either.
    QCoreApplication app(argc, argv);
    zelpaq::gui::SetUpIdentity();
    if (result == zelpaq::gui::ParseResult::Help) parser.showHelp(0);
    // By the program file's name, not by its title.
    std::printf("zelpaq %s\n", qPrintable(QCoreApplication::applicationVersion()));
    return 0;
  }

  QApplication app(argc, argv);
  zelpaq::gui::SetUpApplication();
  // Only the window speaks the user's language; its arguments and messages
  // above, like the command line's, stay English.
  zelpaq::gui::InstallSystemTranslation();
  zelpaq::gui::MainForm window(options.form);
  zelpaq::gui::CloseOnSignals closeOnSignals(window);
  window.show();
  if (!options.screenshot.isEmpty()) {
    QTimer::singleShot(300, &window, [&window, file = options.screenshot] {
      const bool saved = window.grab().save(file);
      if (!saved) std::fprintf(stderr, "zelpaq: cannot save %s\n", qPrintable(file));
      QApplication::exit(saved ? 0 : 1);
    });
  }
  return QApplication::exec();
}
