// SPDX-License-Identifier: MIT
// The headless front end for tests: key codes come from a script, and the
// cells of the screen can be read back as text and attributes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/keyboard.h"
#include "platform/pc/text_screen.h"

namespace velmora {

// Thrown when the program waits for a key and the script has none left, so
// that a test never hangs.
struct KeyScriptExhausted {};

// The script is a sequence of batches. A batch arrives when the program
// blocks waiting for a key; everything in one batch is typed at once, so the
// codes after the first count as typed ahead. Polling without waiting brings
// in nothing new, except a break that is pressed while the program works.
class HeadlessKeys : public KeySource {
 public:
  // Each code its own batch: keys typed one at a time.
  HeadlessKeys& Keys(std::string_view codes);
  HeadlessKeys& Key(uint8_t code);
  // An extended key: 0 and its scan code, in one batch.
  HeadlessKeys& Extended(uint8_t scanCode);
  // Several codes in one batch: typed ahead of the program.
  HeadlessKeys& Ahead(std::string_view codes);
  // Ctrl-Break, as a batch of its own.
  HeadlessKeys& Break();
  // Ctrl-Break pressed while the program works: it arrives when the program
  // looks for keys without waiting. A program that waits for a key first has
  // not looked while working, and the script ends there (KeyScriptExhausted).
  HeadlessKeys& BreakWhileWorking();
  // A click of the mouse on a screen cell (column and row from 1), as the
  // terminal front end delivers it: 0, scan::kClick, in one batch.
  HeadlessKeys& Click(int column, int row);

  // How often the program blocked waiting for a key.
  int Waits() const { return waits_; }
  bool Empty() const { return script_.empty(); }

  void Fetch(std::deque<uint8_t>& codes, bool& breakPressed, FetchMode mode) override;
  void TakeClicks(std::deque<ScreenPoint>& clicks) override;

 private:
  struct Batch {
    bool isBreak = false;
    bool whileWorking = false;
    std::string codes;
    std::vector<ScreenPoint> clicks;
  };
  std::deque<Batch> script_;
  std::vector<ScreenPoint> fetchedClicks_;
  int waits_ = 0;
};
// The whole screen as 25 lines of 80 characters, each byte shown as itself
// (tests write expected screens in code page 437 bytes).
std::string ScreenText(const TextScreen& screen);
// One row's characters, bytes as stored, with trailing blanks removed.
std::string RowText(const TextScreen& screen, int row);
// The attributes of a row as 80 two-digit hex numbers separated by blanks.
std::string RowAttrs(const TextScreen& screen, int row);

}  // namespace velmora
