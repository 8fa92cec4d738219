// SPDX-License-Identifier: MIT
// Window, cursor, attribute and the writing rules of the console.
#include "platform/pc/console.h"

namespace velmora {

// Turns writes into cells on the text screen, at a cursor counted from 1 inside a window. Each
// character is stored first and the cursor moved after, with NextRow taking over at the right edge
// to step down or scroll. Window and cursor positions that do not fit are dropped, leaving all
// state as it was.
Console::Console(TextScreen& screen, int mode, uint8_t initialAttr)
    : screen_(screen),
      mode_(mode == kModeMono || mode <= 3 ? mode : kModeColour),
      attr_(initialAttr & 0x7F),
      cursorType_(mode_ == kModeMono ? kCursorMonoShape : kCursorColourShape) {}

void Console::Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right ||
      top > bottom)
    return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  x_ = 1;
  y_ = 1;
  focusMarked_ = false;
}

void Console::GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > WindowWidth() || y > WindowHeight()) return;
  x_ = x;
  y_ = y;
  focusMarked_ = false;
}

void Console::TextColor(int foreground) {
  // Mask 0x70 keeps only the background: 0x9E with foreground 7 gives 0x17.
  attr_ = static_cast<uint8_t>((attr_ & 0x70) | (foreground & 0x0F));
}

void Console::TextBackground(int background) {
  attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((background & 0x07) << 4));
}

void Console::ClrScr() {
  screen_.Fill(left_ - 1, top_ - 1, right_ - 1, bottom_ - 1, attr_);
  x_ = 1;
  y_ = 1;
  focusMarked_ = false;
}

void Console::MarkFocus(int x, int y) {
  if (x < 1 || y < 1 || x > WindowWidth() || y > WindowHeight()) return;
  focusMarked_ = true;
  // Kept as an absolute cell from 0: with left_ 11, x 3 gives column 12.
  focusColumn_ = left_ - 1 + x - 1;
  focusRow_ = top_ - 1 + y - 1;
}

void Console::NextRow() {
  focusMarked_ = false;
  x_ = 1;
  if (y_ < WindowHeight()) {
    ++y_;
  } else {
    // y_ stays on the bottom row, which the scroll has freed.
    screen_.ScrollUp(left_ - 1, top_ - 1, right_ - 1, bottom_ - 1, attr_);
  }
}

void Console::Write(uint8_t ch) {
  focusMarked_ = false;
  screen_.Put(CursorColumn(), CursorRow(), Cell{ch, attr_});
  // The wrap is immediate, so filling the bottom-right cell already scrolls the window.
  if (x_ < WindowWidth()) {
    ++x_;
  } else {
    NextRow();
  }
}

void Console::Write(std::string_view text) {
  for (char c : text) Write(static_cast<uint8_t>(c));
}

void Console::WriteLn() { NextRow(); }

void Console::Backspace() {
  // The mark goes even at column 1, where the cursor stays put.
  focusMarked_ = false;
  if (x_ > 1) --x_;
}

}  // namespace velmora
