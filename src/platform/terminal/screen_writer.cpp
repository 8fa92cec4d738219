// Output composition for the terminal front end.
#include "platform/terminal/screen_writer.h"

#include <term.h>

#include <algorithm>

#include "platform/cp437.h"

namespace velmora {

void ScreenWriter::MoveTo(std::string& out, int col, int row) {
  if (col == x_ && row == y_) return;
  const char* s = tiparm(cup_.c_str(), row, col);
  if (s != nullptr) out += s;
  x_ = col;
  y_ = row;
}

void ScreenWriter::SetAttr(std::string& out, int a) {
  if (a == attr_) return;
  AppendAttributeSgr(out, static_cast<uint8_t>(a), depth_);
  attr_ = a;
}

void ScreenWriter::Glyph(std::string& out, uint8_t ch) {
  if (utf8_) AppendUtf8(out, Cp437ToUnicode(ch));
  else out += Cp437ToAscii(ch);
}

void ScreenWriter::Frame(std::string& out, TextScreen& screen, const Console& console,
                         int windowColumns, int windowRows) {
  const bool tooSmall = windowColumns < kScreenColumns || windowRows < kScreenRows;
  if (full_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    attr_ = 0x07;
    x_ = 0;
    y_ = 0;
    cursorShown_ = -1;
    full_ = false;
    if (tooSmall) {
      out += "\x1b[?25l";
      cursorShown_ = 0;
      out += "Velmora needs a terminal of at least " + std::to_string(kScreenColumns) + " x " +
             std::to_string(kScreenRows) + "; this one is " + std::to_string(windowColumns) + " x " +
             std::to_string(windowRows) + ".";
      // The front end drops the keys meanwhile, all but Ctrl-C.
      out += "\r\nKeys are ignored until it is larger; Ctrl-C quits.";
      x_ = -1;
      y_ = -1;
    } else {
      screen.MarkAllDirty();
    }
  }
  if (tooSmall) return;
  if (screen.AnyDirty()) {
    for (int row = 0; row < kScreenRows; ++row) {
      for (int col = 0; col < kScreenColumns; ++col) {
        if (!screen.IsDirty(col, row)) continue;
        const Cell cell = screen.At(col, row);
        MoveTo(out, col, row);
        SetAttr(out, cell.attr);
        Glyph(out, cell.ch);
        // Past the last column the terminal's cursor is in its wrap state.
        x_ = col + 1 < kScreenColumns ? col + 1 : -1;
      }
    }
    screen.ClearDamage();
  }
  if (console.CursorVisible()) {
    const int col = std::min(std::max(console.CursorColumn(), 0), kScreenColumns - 1);
    const int row = std::min(std::max(console.CursorRow(), 0), kScreenRows - 1);
    MoveTo(out, col, row);
    if (cursorShown_ != 1) out += "\x1b[?25h";
    cursorShown_ = 1;
  } else if (cursorShown_ != 0) {
    out += "\x1b[?25l";
    cursorShown_ = 0;
  }
}

void ScreenWriter::Release(std::string& out) {
  out += "\x1b[0m\x1b[?25h\x1b[H\x1b[2J";
  full_ = true;
}

void ScreenWriter::Final(std::string& out, const TextScreen& screen, const Console& console) {
  Release(out);
  // A break leaves the whole screen, wherever the hidden cursor stood.
  auto rowEnd = [&screen](int row) {
    int end = kScreenColumns;
    while (end > 0) {
      const uint8_t ch = screen.At(end - 1, row).ch;
      if (ch != ' ' && ch != 0 && ch != 255) break;
      --end;
    }
    return end;
  };
  int lastRow = std::min(std::max(console.CursorRow(), 0), kScreenRows - 1);
  for (int row = kScreenRows - 1; row > lastRow; --row) {
    if (rowEnd(row) > 0) {
      lastRow = row;
      break;
    }
  }
  attr_ = 0x07;
  for (int row = 0; row <= lastRow; ++row) {
    const int end = rowEnd(row);
    if (row == lastRow && end == 0) break;
    for (int col = 0; col < end; ++col) {
      const Cell cell = screen.At(col, row);
      SetAttr(out, cell.attr);
      Glyph(out, cell.ch);
    }
    if (attr_ != 0x07) out += "\x1b[0m";
    attr_ = 0x07;
    out += "\r\n";
  }
}

void ScreenWriter::LeaveNotice(std::string& out) {
  out += "\x1b[0m\x1b[?25h\r\n";
  full_ = true;
}

}  // namespace velmora
