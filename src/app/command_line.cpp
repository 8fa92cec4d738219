// SPDX-License-Identifier: MIT
// The command line: at most one operand, the catalogue directory, checked
// before the terminal is touched so that a refusal is a plain line on stderr.
#include "app/command_line.h"

#include "platform/text/printable_text.h"
#include "store/open_catalogue.h"

namespace velmora {
namespace {

#ifndef VELMORA_DEMO_DIR
// Used when the build defines no path of its own. Either way the value must be a string literal,
// because kUsage joins it to its neighbours by literal concatenation.
#define VELMORA_DEMO_DIR "/usr/local/share/velmora/demo"
#endif

constexpr const char* kUsage =
    "usage: velmora [--no-mouse] [--] [DIR]\n"
    "       velmora -h | --help | --version\n"
    "Browses the film catalogue in the directory DIR, or in the current\n"
    "directory: the eight files SHOWS.DAT, TITLES.DAT, STARS.DAT, DIRECTOR.DAT,\n"
    "DESCPT.DAT, TITLES.IDX, STARS.IDX and DIRECTOR.IDX, their names in any\n"
    "case. The files are only read, and may be read-only; a missing one is\n"
    "created empty. DIR must be an existing directory; one whose name starts\n"
    "with '-' is given after --.\n"
    "A demo catalogue is installed: velmora " VELMORA_DEMO_DIR
    "\n"
    "\n"
    "  --no-mouse  ask the terminal for no mouse reports, leaving its own text\n"
    "              selection; otherwise the wheel moves the highlight and a\n"
    "              click picks (Shift-drag selects text in most terminals)\n"
    "  -h, --help  print this help and end\n"
    "  --version   print the version and end\n"
    "\n"
    "Keys: arrows, PgUp and PgDn move, Home and End go to the first and the last\n"
    "entry; Enter opens, drills down or returns, and Esc or Backspace returns;\n"
    "T, A, D and Y show the title, actor, director and year lists; S searches\n"
    "the descriptions; / goes to the next entry that begins with the text typed,\n"
    "n and N to the next and the previous one again; F1 or ? shows the keys;\n"
    "Q quits.\n"
    "Letter keys work in lower case too. At the S and / prompts Backspace\n"
    "deletes and Esc cancels. Ctrl-L draws the screen again, Ctrl-Z suspends\n"
    "(fg resumes), Ctrl-C stops at once.\n"
    "\n"
    "Environment: LC_ALL, LC_CTYPE or LANG, the locale, picks the character set\n"
    "the screen is drawn in (a UTF-8 locale draws every glyph); TERM names the\n"
    "terminal in the terminfo database; NO_COLOR, set and not empty, draws in\n"
    "monochrome; VELMORA_TRACE_OUTPUT, naming a file, has the number of bytes\n"
    "sent to the terminal for each screen update appended to it, one a line.\n"
    "\n"
    "Exit status: 0 after Q; 1 without a usable terminal; 2 for a wrong\n"
    "argument or a catalogue that cannot be read; 100 when memory runs out;\n"
    "255 after Ctrl-C; 128 + N when signal N ends it.\n"
    "velmora(1) tells more.\n";

// A name as given, with what a terminal would act on escaped, so that the
// message stays one line, in its order, and sends the terminal only text.
std::string Printable(const std::string& name) { return PrintableUtf8(name); }

// Whether a refusal is followed by the line pointing to --help.
enum class HelpPointer { kNone, kShown };

// Sets only the refusal's fields; dir and mouse keep their defaults. The caller puts the program's
// name in front of problem and ends the line, so problem carries neither.
CommandLine Refuse(std::string problem, HelpPointer help) {
  CommandLine line;
  line.action = CommandLine::Action::kRefuse;
  line.problem = std::move(problem);
  line.pointToHelp = help == HelpPointer::kShown;
  return line;
}

}  // namespace

const char* VelmoraUsage() { return kUsage; }

std::string PrintableName(const std::string& name) { return Printable(name); }

// Works in three steps: a lone help or version argument, then one pass that sorts options from
// operands, then checks on the operands. A bad option returns from inside the pass, so it is
// reported before a surplus operand: "a b -x" names '-x', not 'b'.
CommandLine ReadCommandLine(const std::vector<std::string>& args) {
  // Matches only as the sole argument. In "--help films" the loop below meets --help and refuses
  // it as unexpected, while "-- --help" takes it as a directory name.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    CommandLine line;
    line.action = CommandLine::Action::kHelp;
    return line;
  }
  if (args.size() == 1 && args[0] == "--version") {
    CommandLine line;
    line.action = CommandLine::Action::kVersion;
    return line;
  }
  std::vector<std::string> operands;
  // Once true, every later argument is an operand, including a second "--" or "--no-mouse".
  bool optionsEnd = false;
  bool mouse = true;
  for (const std::string& a : args) {
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && a == "--no-mouse") {
      // Repeating the option changes nothing.
      mouse = false;
    } else if (!optionsEnd && !a.empty() && a[0] == '-') {
      // A single "-" is refused here too. An empty argument is not: it falls through and counts as
      // an operand.
      return Refuse("unexpected argument '" + Printable(a) + "'", HelpPointer::kShown);
    } else {
      operands.push_back(a);
    }
  }
  // Names the first operand too many: "a b c" reports 'b'.
  if (operands.size() > 1)
    return Refuse("unexpected argument '" + Printable(operands[1]) + "'", HelpPointer::kShown);
  CommandLine line;
  line.mouse = mouse;
  // Without an operand dir stays "." and is not looked up here.
  if (operands.empty()) return line;
  // An empty string from DirectoryRefusal means the directory is accepted. This runs last, so the
  // file system is consulted only once the arguments themselves are in order.
  if (std::string problem = DirectoryRefusal(operands[0]); !problem.empty())
    return Refuse("cannot browse '" + Printable(operands[0]) + "': " + problem, HelpPointer::kNone);
  // The name is kept exactly as given; the escaped form is for messages only and might not name
  // the same directory.
  line.dir = operands[0];
  return line;
}

}  // namespace velmora
