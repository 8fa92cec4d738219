// The capability strings the output needs, read from the terminal's terminfo
// description, and the one way any of them is sent: with the padding that
// descriptions of slow terminals carry ($<5>, $<50/>, $<2*>) taken out. The
// terminfo layer's tputs would turn those into runs of NUL bytes at today's
// line speeds (21 per cursor move on a vt100); a terminal emulator needs no
// delay, and a real terminal of that kind paces itself with XON/XOFF.
#pragma once

#include <string>
#include <string_view>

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

// Appends a capability string, or the cursor address of (row, column)
// counted from 0, without its padding. A "$<" not followed by a well-formed
// delay and ">" is no padding and goes out as it is.
void AppendCapability(std::string& out, std::string_view capability);
void AppendCursorAddress(std::string& out, const std::string& cup, int row, int col);

}  // namespace velmora
