// SPDX-License-Identifier: MIT
// Output composition for the terminal front end.
#include "platform/terminal/screen_writer.h"

#include <algorithm>

namespace velmora {
namespace {

int Clamp(int v, int limit) { return std::min(std::max(v, 0), limit - 1); }

}  // namespace

void ScreenWriter::MoveTo(std::string& out, int col, int row) {
  if (col == x_ && row == y_) return;
  AppendCursorAddress(out, caps_.cup, row + origin_.top, col + origin_.left);
  x_ = col;
  y_ = row;
}

void ScreenWriter::SetAttr(std::string& out, int a) {
  if (a == attr_) return;
  AppendAttributeSgr(out, static_cast<uint8_t>(a), depth_);
  attr_ = a;
  // A terminal that switches its character set with an SGR sequence may
  // switch it back with any other.
  if (alternate_ != 0 && caps_.smacs.rfind("\x1b[", 0) == 0) alternate_ = -1;
}

void ScreenWriter::SetAlternate(std::string& out, bool on) {
  if (alternate_ == (on ? 1 : 0)) return;
  AppendCapability(out, on ? caps_.smacs : caps_.rmacs);
  alternate_ = on ? 1 : 0;
}

void ScreenWriter::Glyph(std::string& out, uint8_t ch) {
  const GlyphForm& form = glyphs_[ch];
  if (glyphs_.UsesAlternate()) SetAlternate(out, form.alternate);
  out += form.bytes;
}

// Default colours, the normal character set, the whole window cleared.
void ScreenWriter::Reset(std::string& out) {
  AppendCapability(out, caps_.sgr0);
  attr_ = 0x07;
  if (glyphs_.UsesAlternate()) {
    AppendCapability(out, caps_.enacs);
    AppendCapability(out, caps_.rmacs);
  }
  alternate_ = 0;
  AppendCapability(out, caps_.clear);
  // The cursor stands at the window's top-left corner.
  x_ = -origin_.left;
  y_ = -origin_.top;
}

void ScreenWriter::Frame(std::string& out, TextScreen& screen, const Console& console,
                         int windowColumns, int windowRows) {
  const bool tooSmall = windowColumns < kScreenColumns || windowRows < kScreenRows;
  if (full_) {
    origin_ = OriginInWindow(windowColumns, windowRows);
    Reset(out);
    screenShown_ = !tooSmall;
    cursorShown_ = -1;
    full_ = false;
    if (tooSmall) {
      AppendCapability(out, caps_.civis);
      cursorShown_ = 0;
      out += "Velmora needs a terminal of at least " + std::to_string(kScreenColumns) + " x " +
             std::to_string(kScreenRows) + "; this one is " + std::to_string(windowColumns) +
             " x " + std::to_string(windowRows) + ".";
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
        // Past the last column of the window the terminal's cursor is in its
        // wrap state; in a wider window it stands in the margin.
        x_ = col + 1 < kScreenColumns || origin_.left > 0 ? col + 1 : -1;
      }
    }
    screen.ClearDamage();
    // Between frames the terminal is in its normal character set, so that
    // whatever ends the program leaves no line drawing switched on.
    SetAlternate(out, false);
  }
  // The cursor stands on the focus whether shown or not: a screen reader
  // follows the terminal's cursor.
  MoveTo(out, Clamp(console.FocusColumn(), kScreenColumns), Clamp(console.FocusRow(), kScreenRows));
  if (console.CursorVisible()) {
    if (cursorShown_ != 1) AppendCapability(out, caps_.cnorm);
    cursorShown_ = 1;
  } else if (cursorShown_ != 0) {
    AppendCapability(out, caps_.civis);
    cursorShown_ = 0;
  }
}

void ScreenWriter::Release(std::string& out) {
  Reset(out);
  screenShown_ = false;
  AppendCapability(out, caps_.cnorm);
  full_ = true;
}

void ScreenWriter::Final(std::string& out, TextScreen& screen, const Console& console,
                         int windowColumns, int windowRows) {
  // A break leaves the whole screen, wherever the hidden cursor stood.
  auto blankRow = [&screen](int row) {
    for (int col = 0; col < kScreenColumns; ++col) {
      const uint8_t ch = screen.At(col, row).ch;
      if (ch != ' ' && ch != 0 && ch != 255) return false;
    }
    return true;
  };
  int lastRow = Clamp(console.CursorRow(), kScreenRows);
  for (int row = kScreenRows - 1; row > lastRow; --row) {
    if (!blankRow(row)) {
      lastRow = row;
      break;
    }
  }
  Frame(out, screen, console, windowColumns, windowRows);
  AppendCapability(out, caps_.sgr0);
  attr_ = 0x07;
  // The prompt takes an empty last row itself, or the row below a full one.
  AppendCursorAddress(out, caps_.cup, origin_.top + lastRow, 0);
  if (!blankRow(lastRow)) out += "\r\n";
  AppendCapability(out, caps_.cnorm);
  full_ = true;
}

void ScreenWriter::LeaveNotice(std::string& out) {
  out += ResetSequence();
  full_ = true;
}

std::string ScreenWriter::ResetSequence() const {
  std::string out;
  AppendCapability(out, caps_.sgr0);
  if (glyphs_.UsesAlternate()) AppendCapability(out, caps_.rmacs);
  AppendCapability(out, caps_.cnorm);
  out += "\r\n";
  return out;
}

std::string ScreenWriter::CrashReset() const {
  std::string out;
  AppendCapability(out, caps_.sgr0);
  if (glyphs_.UsesAlternate()) AppendCapability(out, caps_.rmacs);
  AppendCapability(out, caps_.cnorm);
  if (screenShown_) AppendCursorAddress(out, caps_.cup, origin_.top + kScreenRows - 1, 0);
  out += "\r\n";
  return out;
}

}  // namespace velmora
