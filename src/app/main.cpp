// SPDX-License-Identifier: MIT
// The velmora program: the catalogue browser on the terminal.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/host/out_of_memory.h"
#include "platform/terminal/terminal_front_end.h"
#include "platform/terminal/terminal_signals.h"
#include "shell/shell.h"

namespace velmora {
namespace {

constexpr char kProgram[] = "velmora";
// Exit code when the help or the version cannot be written.
constexpr int kCannotWrite = 2;

// Writes text to standard output and makes sure it went out: 0, or, when a
// write failed, its message (none for a reader that has gone) and
// kCannotWrite.
int Print(const char* text) {
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  const int error = errno;
  if (error != EPIPE)
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", kProgram,
                 std::strerror(error));
  return kCannotWrite;
}

// The browser on the terminal until the program ends: its exit code. Memory
// running out anywhere in it ends it too, the terminal given back first and
// the message below the screen.
int BrowseOnTerminal(TerminalFrontEnd& terminal, const std::string& dir) {
  Machine machine(terminal, &terminal, terminal.Mode());
  terminal.Attach(machine);
  int code = kOutOfMemoryExitCode;
  bool outOfMemory = false;
  try {
    code = RunProgram(machine, dir);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  } catch (const std::length_error&) {
    outOfMemory = true;
  }
  terminal.Finish();
  if (outOfMemory) ReportOutOfMemory(kProgram);
  return code;
}

int Run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const CommandLine line = ReadCommandLine(args);
  switch (line.action) {
    case CommandLine::Action::kHelp: return Print(VelmoraUsage());
    case CommandLine::Action::kVersion: return Print("velmora " VELMORA_VERSION "\n");
    case CommandLine::Action::kRefuse:
      std::fprintf(stderr, "%s: %s\n%s", kProgram, line.problem.c_str(),
                   line.pointToHelp ? kTryHelp : "");
      return kWrongArguments;
    case CommandLine::Action::kBrowse: break;
  }
  // A catalogue that is there but cannot be read is refused before the
  // terminal is touched, rather than browsed as an empty one.
  if (const std::string problem = CatalogueProblem(line.dir); !problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", kProgram, problem.c_str());
    return kWrongArguments;
  }
  std::string error;
  auto terminal = TerminalFrontEnd::Start(error, line.mouse);
  if (!terminal) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
    return 1;
  }
  return BrowseOnTerminal(*terminal, line.dir);
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  // Memory can run out before the handlers below are entered, or be too
  // short even for the exception that tells of it; the terminal is given
  // back all the same.
  velmora::EndOnTerminate(velmora::kProgram, velmora::kOutOfMemoryExitCode,
                          velmora::terminal_signals::GiveBackAtFault);
  try {
    return velmora::Run(argc, argv);
  } catch (const std::bad_alloc&) {
    velmora::ReportOutOfMemory(velmora::kProgram);
  } catch (const std::length_error&) {
    velmora::ReportOutOfMemory(velmora::kProgram);
  }
  return velmora::kOutOfMemoryExitCode;
}
