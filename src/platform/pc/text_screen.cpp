// SPDX-License-Identifier: MIT
// Cell storage and damage tracking of the text screen.
#include "platform/pc/text_screen.h"

namespace velmora {

// Changes to cells go through Put, which drops positions outside the screen and marks a cell dirty
// only if its content differs; Fill and ScrollUp inherit both. The damage then lasts until
// ClearDamage.
TextScreen::TextScreen(uint8_t attr) {
  cells_.fill(Cell{' ', attr});
  MarkAllDirty();
}

void TextScreen::Touch(int index) {
  // Counting a cell once keeps dirtyCount_ equal to the number of set flags.
  if (!dirty_[index]) {
    dirty_[index] = true;
    ++dirtyCount_;
  }
}

void TextScreen::Put(int col, int row, Cell cell) {
  if (!Inside(col, row)) return;
  // Row by row: column 5 of row 2 is cell 165.
  int i = row * kScreenColumns + col;
  if (cells_[i] == cell) return;
  cells_[i] = cell;
  Touch(i);
}

void TextScreen::PutChar(int col, int row, uint8_t ch) {
  // Put's own check would come too late, as its argument already reads cells_.
  if (!Inside(col, row)) return;
  Put(col, row, Cell{ch, cells_[row * kScreenColumns + col].attr});
}

Cell TextScreen::At(int col, int row) const {
  if (!Inside(col, row)) return Cell{};
  return cells_[row * kScreenColumns + col];
}

void TextScreen::Fill(int left, int top, int right, int bottom, uint8_t attr) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) Put(c, r, Cell{' ', attr});
}

void TextScreen::ScrollUp(int left, int top, int right, int bottom, uint8_t attr) {
  // Going downwards reads each row before it is overwritten; upwards, the bottom row would be
  // copied into all.
  for (int r = top; r < bottom; ++r)
    for (int c = left; c <= right; ++c) Put(c, r, At(c, r + 1));
  for (int c = left; c <= right; ++c) Put(c, bottom, Cell{' ', attr});
}

bool TextScreen::IsDirty(int col, int row) const {
  return Inside(col, row) && dirty_[row * kScreenColumns + col];
}

void TextScreen::MarkAllDirty() {
  dirty_.fill(true);
  dirtyCount_ = kCells;
}

void TextScreen::ClearDamage() {
  dirty_.fill(false);
  dirtyCount_ = 0;
}

std::string TextScreen::RowBytes(int row) const {
  std::string s(kScreenColumns, ' ');
  for (int c = 0; c < kScreenColumns; ++c) s[c] = static_cast<char>(At(c, row).ch);
  return s;
}

}  // namespace velmora
