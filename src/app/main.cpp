// The velmora program: the catalogue browser on the terminal.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/program.h"
#include "platform/terminal/terminal_front_end.h"

namespace {

constexpr const char* kUsage =
    "usage: velmora [--help | --version]\n"
    "Browses the film catalogue in the current directory (SHOWS.DAT and its\n"
    "seven companion files); missing files are created empty.\n"
    "\n"
    "Keys: arrows, PgUp and PgDn move; Enter opens, drills down or returns;\n"
    "T, A, D and Y show the title, actor, director and year lists; S searches\n"
    "the descriptions; / goes to the next entry that begins with the text typed;\n"
    "Q quits.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::puts("velmora 1.0");
      return 0;
    }
    std::fprintf(stderr, "velmora: unexpected argument '%s'\n%s", argv[1], kUsage);
    return 2;
  }
  std::string error;
  auto terminal = velmora::TerminalFrontEnd::Start(error);
  if (!terminal) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    return 1;
  }
  int code;
  {
    velmora::Machine machine(*terminal, terminal.get(), terminal->Mode());
    terminal->Attach(machine);
    code = velmora::RunProgram(machine, ".");
    terminal->Finish();
  }
  return code;
}
