#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "assembly/PortKinds.h"

namespace zelpaq::gui {

ParseResult ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments, CommandLine& out,
                             QString& error) {
  parser.setApplicationDescription("Programmer for POCSAG alphanumeric pagers.");
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QString defaultPort = QString::fromStdString(zelpaq::LinkOptions{}.port);
  const QCommandLineOption port(
      "port",
      "The pager's port: " + QString::fromStdString(zelpaq::PortNamesHelp()) + " (default " + defaultPort + ").",
      "PORT", defaultPort);
  const QCommandLineOption fast("fast", "Run the virtual pager on the virtual clock (no real-time waits).");
  QCommandLineOption screenshot("screenshot", "Save a picture of the window to FILE and quit.", "FILE");
  screenshot.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(port);
  parser.addOption(fast);
  parser.addOption(screenshot);

  if (!parser.parse(arguments)) {
    error = parser.errorText();
    return ParseResult::Error;
  }
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) return ParseResult::Help;
  if (parser.isSet(version)) return ParseResult::Version;
  if (!parser.positionalArguments().isEmpty()) {
    error = "Unexpected argument: " + parser.positionalArguments().constFirst();
    return ParseResult::Error;
  }

  out.form.link.port = parser.value(port).toStdString();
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

}  // namespace zelpaq::gui
