// SPDX-License-Identifier: MIT
// The terminal's settings and the signals while the front end holds the
// terminal. Raw mode is entered and left here, so that a crash handler can put
// the saved settings back. Signals that end the program or that the front end
// must notice arrive as bytes through a self-pipe; the crash signals restore
// the terminal with async-signal-safe writes and end the process as they would
// have.
#pragma once

#include <string_view>
#include <vector>

namespace velmora::terminal_signals {

// Saves the terminal's settings as found; false when they cannot be read.
bool SaveSettings();
// No echo, no line editing, no signal keys; see the definition for each flag.
void EnterRawMode();
// The settings as they were found.
void RestoreSettings();
// The terminal is no longer the program's (in the background): a crash
// leaves it alone.
void LeaveTerminal();
// Gives the terminal back as a crash does, where the program holds it: the
// crash form sent (the cursor below the screen), the mouse reports off, the
// settings as found. Async-signal-safe and takes no memory, for ends that
// cannot go through the front end.
void GiveBackAtFault();
// Whether the terminal reports the mouse now, so that a crash switches that off.
void NoteMouseReporting(bool on);
// What a crash sends to give the terminal back; ANSI's forms until set.
// Longer than 256 bytes it is not taken. May be set again at any time, the
// handlers installed: a crash sends the form before or the new one, whole.
void SetCrashReset(std::string_view reset);

// Installs the handlers; false, with nothing installed, when the self-pipe
// cannot be made. Uninstall puts back what was there before.
bool Install();
void Uninstall();

// The self-pipe's reading end, to poll beside standard input.
int NoticeFd();
// Appends the numbers of the signals that have arrived since the last call.
void TakeNotices(std::vector<int>& signals);

}  // namespace velmora::terminal_signals
