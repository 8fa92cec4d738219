// SPDX-License-Identifier: MIT
// The velmora program: the catalogue browser on the terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/terminal/terminal_front_end.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const velmora::CommandLine line = velmora::ReadCommandLine(args);
  switch (line.action) {
    case velmora::CommandLine::Action::kHelp:
      std::fputs(velmora::VelmoraUsage(), stdout);
      return 0;
    case velmora::CommandLine::Action::kVersion:
      std::puts("velmora " VELMORA_VERSION);
      return 0;
    case velmora::CommandLine::Action::kRefuse:
      std::fprintf(stderr, "velmora: %s\n%s", line.problem.c_str(),
                   line.pointToHelp ? velmora::kTryHelp : "");
      return velmora::kWrongArguments;
    case velmora::CommandLine::Action::kBrowse:
      break;
  }
  // A catalogue that is there but cannot be read is refused before the
  // terminal is touched, rather than browsed as an empty one.
  if (const std::string problem = velmora::CatalogueProblem(line.dir); !problem.empty()) {
    std::fprintf(stderr, "velmora: %s\n", problem.c_str());
    return velmora::kWrongArguments;
  }
  std::string error;
  auto terminal = velmora::TerminalFrontEnd::Start(error, line.mouse);
  if (!terminal) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    return 1;
  }
  int code;
  {
    velmora::Machine machine(*terminal, terminal.get(), terminal->Mode());
    terminal->Attach(machine);
    code = velmora::RunProgram(machine, line.dir);
    terminal->Finish();
  }
  return code;
}
