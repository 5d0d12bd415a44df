// zelpaq-cli: the pager programmer's command line.
#include <exception>
#include <iostream>

#include "Verbs.h"
#include "Version.h"
#include "assembly/PortName.h"
#include "image/ImageFile.h"
#include "link/PortIo.h"
#include "link/TracingPort.h"
#include "ops/ProductionLog.h"

namespace {

using namespace zelpaq::cli;

// The one mapping from what ended a verb to the program's exit code and
// message. The verbs let errors pass; by the time one arrives here the pager
// work has ended through its own path and left the port idle.
Exit ExitFor(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exit& e) {
    return e;
  } catch (const zelpaq::PortNameError& e) {
    return {kExitUsage, e.what()};
  } catch (const zelpaq::ImageFileError& e) {
    return {kExitUsage, e.what()};
  } catch (const zelpaq::TraceFileError& e) {
    return {kExitUsage, "--trace: " + std::string(e.what())};
  } catch (const zelpaq::ProductionLogError& e) {
    return {kExitUsage, e.what()};
  } catch (const zelpaq::PortError& e) {
    return {kExitPort, e.what()};
  } catch (const std::exception& e) {
    return {kExitFailed, e.what()};
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Programmer for POCSAG alphanumeric pagers: image files and pager read/write."};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("zelpaq-cli ") + zelpaq::kVersion);
  int exitCode = kExitOk;
  AddImageVerbs(app, exitCode);
  AddPagerVerbs(app, exitCode);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  } catch (...) {
    const Exit exit = ExitFor(std::current_exception());
    if (!exit.message.empty()) std::cerr << "zelpaq-cli: " << exit.message << "\n";
    return exit.code;
  }
  return exitCode;
}
