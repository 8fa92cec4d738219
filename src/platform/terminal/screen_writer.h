// Composes what the terminal is sent: the changed cells of the text screen
// with cursor moves and colour changes only where needed, the notice of a
// window too small, and the final screen left behind at the end. Knows the
// terminal only through the capabilities it is given; sends nothing itself.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/terminal/attribute_sgr.h"
#include "platform/text_screen.h"

namespace velmora {

class ScreenWriter {
 public:
  // cup: the terminal's cursor-address template. utf8: glyphs go out as
  // UTF-8, otherwise as ASCII stand-ins.
  ScreenWriter(std::string cup, bool utf8, ColourDepth depth)
      : cup_(std::move(cup)), utf8_(utf8), depth_(depth) {}

  // What the terminal shows is unknown from now on: the next frame clears it
  // and draws every cell.
  void Invalidate() { full_ = true; }

  // Appends to out what brings the terminal up to date with the screen and
  // the console's cursor, and marks the screen's damage as sent. windowColumns
  // and windowRows: the terminal's size; a window smaller than the screen
  // gets a notice instead.
  void Frame(std::string& out, TextScreen& screen, const Console& console, int windowColumns,
             int windowRows);

  // Appends the end: the terminal cleared and what the screen last showed
  // written from the top, in its colours, down to the console cursor's row or
  // the last row that holds something, whichever is lower; the shell's prompt
  // then follows below.
  void Final(std::string& out, const TextScreen& screen, const Console& console);

  // Appends the end in a window too small for the screen: its notice stays,
  // with the cursor shown on a line of its own below it.
  void LeaveNotice(std::string& out);

  // Appends what gives the terminal back between frames (a suspend): default
  // colours, cursor shown, cleared.
  void Release(std::string& out);

 private:
  void MoveTo(std::string& out, int col, int row);
  void SetAttr(std::string& out, int a);
  void Glyph(std::string& out, uint8_t ch);

  std::string cup_;
  bool utf8_;
  ColourDepth depth_;
  bool full_ = true;

  // What the terminal shows now, as far as it is known (-1: unknown).
  int attr_ = -1;
  int x_ = -1;
  int y_ = -1;
  int cursorShown_ = -1;
};

}  // namespace velmora
