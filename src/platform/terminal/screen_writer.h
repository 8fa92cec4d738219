// SPDX-License-Identifier: MIT
// Composes what the terminal is sent: the changed cells of the text screen
// with cursor moves and colour changes only where needed, the screen centred
// in a larger window, the notice of a window too small, and the final screen
// left behind at the end. Knows the terminal only through the capabilities it
// is given, each sent through the terminfo layer; sends nothing itself.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/console.h"
#include "platform/pc/text_screen.h"
#include "platform/terminal/attribute_sgr.h"
#include "platform/terminal/glyph_table.h"
#include "platform/terminal/screen_origin.h"
#include "platform/terminal/terminal_capabilities.h"

namespace velmora {

class ScreenWriter {
 public:
  ScreenWriter(TerminalCapabilities caps, GlyphTable glyphs, ColourDepth depth)
      : caps_(std::move(caps)), glyphs_(std::move(glyphs)), depth_(depth) {}

  // What the terminal shows is unknown from now on: the next frame clears it
  // and draws every cell.
  void Invalidate() { full_ = true; }

  // Appends to out what brings the terminal up to date with the screen and
  // the console's cursor, and marks the screen's damage as sent. windowColumns
  // and windowRows: the terminal's size; the screen stands at OriginInWindow
  // with the margin in the terminal's default colours, and a window smaller
  // than the screen gets a notice instead. The terminal's cursor stands on
  // the console's focus cell even while hidden, for screen readers.
  void Frame(std::string& out, TextScreen& screen, const Console& console, int windowColumns,
             int windowRows);

  // Appends the end in a window that holds the screen: the screen brought up
  // to date where it stands, and the shell's prompt put at the start of the
  // window row below the console cursor's row or the last row that holds
  // something, whichever is lower.
  void Final(std::string& out, TextScreen& screen, const Console& console, int windowColumns,
             int windowRows);

  // Appends the end in a window too small for the screen: its notice stays,
  // with the cursor shown on a line of its own below it.
  void LeaveNotice(std::string& out);

  // Default colours, the normal character set, the cursor shown and a line
  // end, wherever the cursor stands.
  std::string ResetSequence() const;

  // What a crash leaves, made beforehand for the moment it comes: the reset
  // above, with the cursor first put at the start of the screen's bottom row,
  // so that the line end takes it to the start of the line below the screen,
  // where the normal end leaves the shell's prompt; the crash's own line
  // (the shell's "Segmentation fault") comes there, not inside the frame.
  // While no screen stands in the window (before the first frame, or with
  // the notice of a window too small) the cursor stays where it is.
  std::string CrashReset() const;

  // Appends what gives the terminal back between frames (a suspend): default
  // colours, cursor shown, cleared.
  void Release(std::string& out);

 private:
  void MoveTo(std::string& out, int col, int row);
  void SetAttr(std::string& out, int a);
  void SetAlternate(std::string& out, bool on);
  void Glyph(std::string& out, uint8_t ch);
  void Reset(std::string& out);

  TerminalCapabilities caps_;
  GlyphTable glyphs_;
  ColourDepth depth_;
  bool full_ = true;
  ScreenOrigin origin_{0, 0};
  bool screenShown_ = false;  // the screen stands in the window at origin_

  // What the terminal shows now, as far as it is known (-1: unknown).
  // Positions are screen cells; attr_ 0x07 is the terminal's own colours.
  int attr_ = -1;
  int x_ = -1;
  int y_ = -1;
  int cursorShown_ = -1;
  int alternate_ = 0;  // the alternate character set: 0 off, 1 on, -1 unknown
};

}  // namespace velmora
