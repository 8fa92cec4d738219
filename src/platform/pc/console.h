// SPDX-License-Identifier: MIT
// The console on the text screen, with the DOS text window semantics the rest
// of the program is written against: a window to which positions are relative,
// a cursor, the attribute in force, writes that wrap and scroll, the text mode
// and the cursor-type value of the video service.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc/text_screen.h"

namespace velmora {

inline constexpr int kModeColour = 3;  // 80 x 25 colour text
inline constexpr int kModeMono = 7;    // monochrome text

inline constexpr uint16_t kCursorHidden = 0x2020;
inline constexpr uint16_t kCursorColourShape = 0x0607;
inline constexpr uint16_t kCursorMonoShape = 0x0B0C;

// Whatever shows the screen to a person. The console asks it to show the
// screen now when work goes on without a key read (a loading box).
class Display {
 public:
  virtual ~Display() = default;
  virtual void Present() = 0;
};

class Console {
 public:
  // mode: the text mode the front end found; a mode other than 7 that is above
  // 3 is taken as 3. initialAttr: the attribute under the cursor at start;
  // its blink bit is dropped.
  Console(TextScreen& screen, int mode, uint8_t initialAttr);

  // Window corners in screen positions counted from 1. A window that does not
  // fit the screen is refused. The cursor goes to the window's top-left cell.
  void Window(int left, int top, int right, int bottom);
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }
  int WindowWidth() const { return right_ - left_ + 1; }
  int WindowHeight() const { return bottom_ - top_ + 1; }

  // Cursor positions are relative to the window, counted from 1. A position
  // outside the window is ignored.
  void GotoXY(int x, int y);
  int WhereX() const { return x_; }
  int WhereY() const { return y_; }

  // Setting the foreground clears the blink bit; the background keeps its
  // low three bits. Each leaves the other half of the attribute alone.
  void TextColor(int foreground);
  void TextBackground(int background);
  uint8_t TextAttr() const { return attr_; }
  void SetTextAttr(uint8_t attr) { attr_ = attr; }

  // Fills the window with blanks in the attribute in force; cursor to (1,1).
  void ClrScr();

  // Writes one character as its glyph (every byte, control codes included)
  // at the cursor and advances; past the right edge the cursor goes to the
  // next row, and below the bottom row the window scrolls up one row.
  void Write(uint8_t ch);
  void Write(std::string_view text);
  // Line end: column 1 of the next row, scrolling at the bottom.
  void WriteLn();
  void WriteLn(std::string_view text) {
    Write(text);
    WriteLn();
  }
  // Moves left one column without erasing, never past the window's edge.
  void Backspace();

  // Stores one character byte into a screen cell (row and column from 0)
  // without touching its attribute, the cursor or the window.
  void PutScreenChar(int row, int col, uint8_t ch) { screen_.PutChar(col, row, ch); }

  int Mode() const { return mode_; }

  // The value last given to the video cursor-type service (CX).
  void SetCursorType(uint16_t cx) { cursorType_ = cx; }
  uint16_t CursorType() const { return cursorType_; }
  bool CursorVisible() const { return (cursorType_ & 0x2000) == 0; }

  // Absolute cursor cell, counted from 0, for the front ends.
  int CursorColumn() const { return left_ - 1 + x_ - 1; }
  int CursorRow() const { return top_ - 1 + y_ - 1; }

  // The cell that someone reading the screen follows, a screen reader or
  // braille display going by the terminal's cursor: the cell marked with
  // MarkFocus (x, y relative to the window, counted from 1) when nothing has
  // been written and the cursor has not moved since, otherwise the cursor's
  // own cell. Absolute, counted from 0. The cursor itself stays where the
  // writes left it.
  void MarkFocus(int x, int y);
  int FocusColumn() const { return FocusHeld() ? focusColumn_ : CursorColumn(); }
  int FocusRow() const { return FocusHeld() ? focusRow_ : CursorRow(); }

  TextScreen& Screen() { return screen_; }
  const TextScreen& Screen() const { return screen_; }

  void SetDisplay(Display* display) { display_ = display; }
  // Shows the screen now (no-op without a display).
  void Present() {
    if (display_ != nullptr) display_->Present();
  }

 private:
  void NextRow();
  bool FocusHeld() const { return focusMarked_; }

  TextScreen& screen_;
  int mode_;
  uint8_t attr_;
  int left_ = 1, top_ = 1, right_ = kScreenColumns, bottom_ = kScreenRows;
  int x_ = 1, y_ = 1;
  uint16_t cursorType_ = kCursorColourShape;
  Display* display_ = nullptr;
  bool focusMarked_ = false;
  int focusColumn_ = 0, focusRow_ = 0;  // the marked cell
};

}  // namespace velmora
