// SPDX-License-Identifier: MIT
// The 80 x 25 text screen: a code page 437 byte and an attribute byte per cell,
// laid out like PC screen memory, with damage tracking for the front ends.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velmora {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// Attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class TextScreen {
 public:
  // Every cell a blank in attr.
  explicit TextScreen(uint8_t attr = 0x07);

  // Positions are counted from 0. Writes outside the screen are dropped here,
  // so callers never need to clip.
  void Put(int col, int row, Cell cell);
  // Stores the character byte alone; the attribute stays.
  void PutChar(int col, int row, uint8_t ch);
  Cell At(int col, int row) const;

  // Fills the rectangle (inclusive, 0-based) with blanks in attr.
  void Fill(int left, int top, int right, int bottom, uint8_t attr);
  // Moves the rows of the rectangle up by one; the bottom row becomes blank in attr.
  void ScrollUp(int left, int top, int right, int bottom, uint8_t attr);

  // Damage: which cells changed since the front end last took the screen.
  bool IsDirty(int col, int row) const;
  bool AnyDirty() const { return dirtyCount_ > 0; }
  void MarkAllDirty();
  void ClearDamage();

  // The characters of one row as raw bytes (80 of them).
  std::string RowBytes(int row) const;

 private:
  static constexpr int kCells = kScreenColumns * kScreenRows;
  static bool Inside(int col, int row) {
    return col >= 0 && col < kScreenColumns && row >= 0 && row < kScreenRows;
  }
  void Touch(int index);

  std::array<Cell, kCells> cells_{};
  std::array<bool, kCells> dirty_{};
  int dirtyCount_ = 0;
};

}  // namespace velmora
