// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include "assembly/PortKinds.h"
#include "files/RegularFile.h"

namespace zelpaq::gui {

ParseResult ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments, CommandLine& out,
                             QString& error) {
  parser.setApplicationDescription("Programmer for POCSAG alphanumeric pagers.");
  const QCommandLineOption help = parser.addHelpOption();
  // -V as well as Qt's -v, so both programs take both.
  const QCommandLineOption version({"v", "V", "version"}, "Displays version information.");
  parser.addOption(version);
  const QString defaultPort = QString::fromStdString(zelpaq::LinkOptions{}.port);
  const QCommandLineOption port("port",
                                "The pager's port: " + QString::fromStdString(zelpaq::PortNamesHelp()) +
                                    " (default: the port chosen last in the window, else " + defaultPort + ").",
                                "PORT", defaultPort);
  const QCommandLineOption fast("fast", "Run the virtual pager on the virtual clock (no real-time waits).");
  QCommandLineOption screenshot("screenshot", "Save a picture of the window to FILE and quit.", "FILE");
  screenshot.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(port);
  parser.addOption(fast);
  parser.addOption(screenshot);
  parser.addPositionalArgument("FILE", "An image file (.psg) to open.", "[FILE]");
  // Qt's own options, which the application object handles: known here so
  // that they are not taken for mistakes. Written with one dash, as Qt's
  // documentation gives them, they are words, not bundles of letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  for (const char* name :
       {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
        "session", "display", "geometry", "style", "stylesheet", "qmljsdebugger"}) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), "value");
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : {"reverse", "widgetcount"}) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

  if (!parser.parse(arguments)) {
    error = parser.errorText();
    return ParseResult::Error;
  }
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) return ParseResult::Help;
  if (parser.isSet(version)) return ParseResult::Version;
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    error = "Unexpected argument: " + files.at(1) + " (one image file at most)";
    return ParseResult::Error;
  }
  if (!files.isEmpty()) {
    // As zelpaq-cli refuses it: '' is no file, not the working folder nor "none".
    if (files.constFirst().isEmpty()) {
      error = "FILE: an empty name names no file";
      return ParseResult::Error;
    }
    out.form.openFile = QFileInfo(files.constFirst()).absoluteFilePath();
    // A file that cannot be read is a wrong argument too, said before a
    // display is needed (the window would only say it in a box).
    try {
      (void)zelpaq::OpenRegularForReading(QFile::encodeName(files.constFirst()).toStdString());
    } catch (const zelpaq::FileError& e) {
      error = "FILE: cannot open " + files.constFirst() + ": " + QString::fromLocal8Bit(e.reason().c_str());
      return ParseResult::Error;
    }
  }

  out.form.link.port = parser.value(port).toStdString();
  out.form.portFromSettings = !parser.isSet(port);
  out.form.link.fast = parser.isSet(fast);
  out.screenshot = parser.value(screenshot);
  try {
    // A check of the text alone: the window builds its link when it selects the port.
    (void)zelpaq::CheckLinkOptions(out.form.link);
  } catch (const zelpaq::PortNameError& e) {
    error = QString::fromStdString(e.what());
    return ParseResult::Error;
  }
  return ParseResult::Ok;
}

QStringList ProgramArguments(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

}  // namespace zelpaq::gui
