// SPDX-License-Identifier: MIT
// The program from start-up to its end, on any front end.
#pragma once

#include <string>

#include "platform/pc/machine.h"

namespace velmora {

// Runs the start-up sequence, the browser and the shutdown on the machine,
// with the catalogue in dir, and gives the exit code (0 quit, 100 out of
// memory for a list, 255 Ctrl-Break, or the code of a signal the front end
// acted on). Memory running out anywhere else is thrown on (std::bad_alloc),
// the exit hooks run.
int RunProgram(Machine& machine, const std::string& dir = ".");

// Why the catalogue in dir cannot be browsed, as one line without the
// program's name: the directory cannot be listed, or a catalogue file that
// exists cannot be opened for reading. Empty when it can be browsed; missing
// files are no reason, since the program creates them where it can.
std::string CatalogueProblem(const std::string& dir);

}  // namespace velmora
