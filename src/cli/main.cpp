// zelpaq-cli: the pager programmer's command line.
#include <iostream>

#include "Verbs.h"

int main(int argc, char** argv) {
  CLI::App app{"Programmer for POCSAG alphanumeric pagers: image files and pager read/write."};
  app.require_subcommand(1);
  app.set_version_flag("--version", "zelpaq-cli 2.60");
  int exitCode = zelpaq::cli::kExitOk;
  zelpaq::cli::AddImageVerbs(app, exitCode);
  zelpaq::cli::AddPagerVerbs(app, exitCode);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return zelpaq::cli::kExitUsage;
  } catch (const zelpaq::cli::Exit& e) {
    if (!e.message.empty()) std::cerr << "zelpaq-cli: " << e.message << "\n";
    return e.code;
  }
  return exitCode;
}
