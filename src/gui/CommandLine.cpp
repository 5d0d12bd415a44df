#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace zelpaq::gui {

ParseResult ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments, CommandLine& out,
                             QString& error) {
  parser.setApplicationDescription("Programmer for POCSAG alphanumeric pagers.");
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption port(
      "port",
      "The pager's port: lpt1, lpt2, lpt3, /dev/parportN, raw:0xNNN or virtual[:OPTIONS] (default lpt1).",
      "PORT", "lpt1");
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
    // Only parses the name and builds the link; no device is opened yet.
    (void)zelpaq::OpenLink(out.form.link);
  } catch (const std::exception& e) {  // a bad name or option, or an unusable memory file
    error = QString::fromStdString(e.what());
    return ParseResult::Error;
  }
  return ParseResult::Ok;
}

}  // namespace zelpaq::gui
