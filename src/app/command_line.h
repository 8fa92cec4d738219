// SPDX-License-Identifier: MIT
// What the program's command line asks for: the catalogue directory to
// browse, the help or the version, or a refusal with its message.
#pragma once

#include <string>
#include <vector>

namespace velmora {

struct CommandLine {
  enum class Action { kBrowse, kHelp, kVersion, kRefuse };
  Action action = Action::kBrowse;
  std::string dir = ".";     // kBrowse: the directory that holds the catalogue
  std::string problem;       // kRefuse: one line, without the program's name
  bool pointToHelp = false;  // kRefuse: a line pointing to --help follows
  bool mouse = true;         // kBrowse: the terminal is asked to report the mouse
};

// Reads the arguments after the program's name. A DIR operand must name an
// existing directory (it is looked up here, nothing is created); "--" ends
// the options, so a directory whose name starts with '-' can be given;
// --no-mouse, before it or after DIR, leaves the mouse to the terminal.
CommandLine ReadCommandLine(const std::vector<std::string>& args);

// A file or directory name as a message shows it: control and bidirectional
// characters escaped as "<U+XXXX>", bytes that are not UTF-8 as "<0xXX>", so
// that the message stays one line, in its order, and sends the terminal only
// text.
std::string PrintableName(const std::string& name);

// The usage and the --help text.
const char* VelmoraUsage();

// The line after a wrong argument that points to the help.
inline constexpr const char* kTryHelp = "Try 'velmora --help' for more information.\n";

// Exit status of a refused command line.
inline constexpr int kWrongArguments = 2;

}  // namespace velmora
