// zelpaq: the pager programmer's window.
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>
#include <string_view>

#include "Application.h"
#include "CloseOnSignals.h"
#include "CommandLine.h"
#include "MainForm.h"
#include "files/RegularFile.h"

namespace {

// --help, --help-all and --version print and end.
bool OnlyPrints(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help" || arg == "--help-all" || arg == "-v" || arg == "--version") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  zelpaq::OpenStandardStreams();
  zelpaq::IgnoreFileSizeSignal();
  // Printing the help or the version needs no display: without a platform of
  // the user's choice, such a run uses the offscreen one.
  if (OnlyPrints(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  zelpaq::gui::SetUpApplication();

  QCommandLineParser parser;
  zelpaq::gui::CommandLine options;
  QString error;
  switch (zelpaq::gui::ParseCommandLine(parser, QCoreApplication::arguments(), options, error)) {
    case zelpaq::gui::ParseResult::Help:
      parser.showHelp(0);
    case zelpaq::gui::ParseResult::Version:
      // By the program file's name, not by its title.
      std::printf("zelpaq %s\n", qPrintable(QCoreApplication::applicationVersion()));
      return 0;
    case zelpaq::gui::ParseResult::Error:
      std::fprintf(stderr, "zelpaq: %s\n", qPrintable(error));
      return 2;
    case zelpaq::gui::ParseResult::Ok:
      break;
  }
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
