// SPDX-License-Identifier: GPL-3.0-or-later
// zelpaq-cli: the pager programmer's command line.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include "ImageFiles.h"
#include "Reporting.h"
#include "Process.h"
#include "Verbs.h"
#include "Version.h"
#include "assembly/PortName.h"
#include "files/FileLock.h"
#include "files/RegularFile.h"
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
    return {kExitUsage, FileErrorMessage(e)};
  } catch (const zelpaq::TraceFileError& e) {
    return {kExitUsage, "--trace: " + std::string(e.what())};
  } catch (const zelpaq::ProductionLogError& e) {
    return {kExitUsage, e.what()};
  } catch (const zelpaq::FileInUseError& e) {
    return {kExitUsage, e.what()};
  } catch (const zelpaq::PortError& e) {
    return {kExitPort, e.what()};
  } catch (const std::exception& e) {
    return {kExitFailed, e.what()};
  } catch (...) {
    return {kExitFailed, "unexpected error"};
  }
}

// Whether standard output is a pipe or socket whose reader has gone: what
// is printed then is not wanted, and its loss is no failure of the work.
bool ReaderGone(int error) {
  if (error == EPIPE) return true;
  struct stat info {};
  if (::fstat(STDOUT_FILENO, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) return false;
  pollfd out{STDOUT_FILENO, POLLOUT, 0};
  return ::poll(&out, 1, 0) == 1 && (out.revents & POLLERR) != 0;
}

// What a verb printed must have reached standard output (a full disk, a
// closed file): otherwise the run failed, whatever it did besides.
int FinishOutput(int code) {
  // std::cout writes through stdout's buffer (synced with stdio), so
  // flushing it is flushing stdout: the first failure tells the reason.
  errno = 0;
  std::cout.flush();
  int error = errno;
  if (std::fflush(stdout) != 0 && error == 0) error = errno;
  if (!std::ferror(stdout) && std::cout.good()) return code;
  if (ReaderGone(error)) return code;
  std::fprintf(stderr, "zelpaq-cli: cannot write standard output%s%s\n", error != 0 ? ": " : "",
               error != 0 ? std::strerror(error) : "");
  return code == kExitOk ? kExitFailed : code;
}

int RunCli(int argc, char** argv) {
  zelpaq::OpenStandardStreams();
  if (const std::string refusal = RefuseRaisedPrivileges(); !refusal.empty()) {
    std::cerr << "zelpaq-cli: " << refusal << "\n";
    return kExitUsage;
  }
  zelpaq::IgnoreFileSizeSignal();
  // Named, so that usage lines show the program's name and not the path it was started by.
  CLI::App app{"Programmer for POCSAG alphanumeric pagers: image files and pager read/write.", "zelpaq-cli"};
  app.require_subcommand(1);
  app.set_version_flag("-V,-v,--version", std::string("zelpaq-cli ") + zelpaq::kVersion);
  int exitCode = kExitOk;
  AddImageVerbs(app, exitCode);
  AddPagerVerbs(app, exitCode);
  AddBackupVerbs(app, exitCode);
  if (argc <= 1) {
    // No verb is a usage error: the usage goes with it to stderr.
    std::cerr << app.help();
    return kExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return FinishOutput(app.exit(e));
  } catch (const CLI::CallForVersion& e) {
    return FinishOutput(app.exit(e));
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  } catch (...) {
    const Exit exit = ExitFor(std::current_exception());
    if (!exit.message.empty()) std::cerr << "zelpaq-cli: " << exit.message << "\n";
    PrintJsonOutcome(exit.code, exit.message);
    return FinishOutput(exit.code);
  }
  PrintJsonOutcome(exitCode, "");
  return FinishOutput(exitCode);
}

}  // namespace

// Nothing leaves main unreported: what escapes even the last mapping (no
// memory while setting up, a message that cannot be built) still ends the
// program as a failure with a word on stderr. The verbs have left the port
// idle on their own way out.
int main(int argc, char** argv) {
  try {
    return RunCli(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelpaq-cli: %s\n", e.what());
  } catch (...) {
    std::fputs("zelpaq-cli: unexpected error\n", stderr);
  }
  return kExitFailed;
}
