// SPDX-License-Identifier: MIT
// The capability strings the output needs, read from the terminal's terminfo
// description, and the one way any of them is sent: through the terminfo
// layer's tputs, which takes out the padding that descriptions of slow
// terminals carry ($<5>, $<50/>, $<2*>).
#pragma once

#include <string>

namespace velmora {

struct TerminalCapabilities {
  std::string cup;    // cursor address template (row, column)
  std::string clear;  // clears the window, cursor to the top-left corner
  std::string sgr0;   // every attribute off
  std::string civis;  // cursor hidden
  std::string cnorm;  // cursor shown
  // The alternate character set: enacs enables it (where needed), smacs and
  // rmacs switch into and out of it, acsc pairs each VT100 line-drawing
  // letter with the terminal's own character. Empty where not offered.
  std::string enacs;
  std::string smacs;
  std::string rmacs;
  std::string acsc;
};

// From the description set up with setupterm. A terminal whose description
// lacks clear, sgr0, civis or cnorm gets the ANSI or DEC form, which those
// terminals either understand or ignore; cup stays empty when absent.
TerminalCapabilities ReadCapabilities();

// From now on tputs computes no delay from the line speed: at a
// pseudo-terminal's 38400 baud it would pad every cursor move of a vt100 with
// 19 NUL bytes. A terminal emulator needs no delay, and the real terminals of
// that kind pace themselves with XON/XOFF (every padded description among the
// common ones says so). Setting up a description sets the line speed again,
// so this comes after setupterm.
void SendWithoutDelays();

// Appends a capability string, or the cursor address of (row, column)
// counted from 0, as tputs puts it out: without its padding.
void AppendCapability(std::string& out, const std::string& capability);
void AppendCursorAddress(std::string& out, const std::string& cup, int row, int col);

}  // namespace velmora
