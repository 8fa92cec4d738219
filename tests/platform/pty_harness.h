// SPDX-License-Identifier: MIT
// A pseudo-terminal for the front end's tests: a child process runs a body
// with the pseudo-terminal as its terminal, and what the front end sent is
// read back with what the body reported.
#pragma once

#include <termios.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/terminal/terminal_front_end.h"
#include "support/temp_dir.h"

namespace velmora::testing_pty {

struct PtyRun {
  std::string output;  // what the front end sent to the terminal
  std::string report;  // what the child wrote down
  int status = -1;
};

// Runs body in a child process whose terminal is a new pseudo-terminal of 80
// columns and the given rows, typing keys at the steps; the child's report
// goes through a pipe. A child still running after 10 seconds is killed.
// Each step waits until the output since the previous step holds its text,
// then resizes the terminal to its rows (if given) and types its keys.
struct Step {
  std::string awaited;
  std::string keys;
  int rows = 0;
};

PtyRun OnPty(const std::function<std::string()>& body, const std::vector<Step>& steps = {},
             int rows = kScreenRows, const std::string& term = "xterm-256color");

// Makes the locale `name` from localedef's source and charmap in dir, for
// LOCPATH; false where it cannot be made (the test then skips).
bool MakeLocale(const test::TempDir& dir, const std::string& name, const char* source,
                const char* charmap);

// The settings as text, to compare.
std::string TermiosText(const termios& t);

// Takes the terminal over, runs f with it and gives it back; gives what f
// said, then "same" or "changed" for the terminal's settings afterwards.
std::string OnFrontEnd(const std::function<std::string(TerminalFrontEnd&, Machine&)>& f);

}  // namespace velmora::testing_pty
