// The window's command line: --port (as zelpaq-cli takes it), --fast, and a
// hidden --screenshot used to picture the window for the documentation.
#pragma once

#include <QString>
#include <QStringList>

#include "MainForm.h"

class QCommandLineParser;

namespace zelpaq::gui {

struct CommandLine {
  MainFormOptions form;
  QString screenshot;  // save a picture of the window here and quit
};

enum class ParseResult { Ok, Error, Help, Version };

// Fills `parser` with the options and parses `arguments` (program name first).
// A port name or option that cannot be understood is an error, with its
// reason; so is --fast with a real port.
ParseResult ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments, CommandLine& out,
                             QString& error);

}  // namespace zelpaq::gui
