// SPDX-License-Identifier: GPL-3.0-or-later
// The window's command line: --port (as zelpaq-cli takes it), --fast, an
// image file to open, and a hidden --screenshot used to picture the window for
// the documentation. It is read before the application object exists, so a
// wrong argument is reported without a display.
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
// reason; so is --fast with a real port, an empty file name, a file that
// cannot be opened for reading, and a second file.
ParseResult ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments, CommandLine& out,
                             QString& error);

// The program's arguments as text, program name first, before an application
// object exists to give them. Qt's own options (-platform, -style, -display,
// ...) are among them: the parser above accepts and ignores those, and the
// application object takes them.
QStringList ProgramArguments(int argc, const char* const* argv);

}  // namespace zelpaq::gui
