// SPDX-License-Identifier: MIT
// The keyboard as the program sees it: a test for an available key that takes
// nothing, a blocking read of one 8-bit code (an extended key is 0 and then
// its scan code), and the Ctrl-Break flag, acted on at the next read.
//
// The mouse comes in through the same codes, so that code which knows
// nothing of it stays right:
// - a wheel step is the extended key Up or Down (0, 72 or 0, 80), and moves
//   a highlight as those keys do;
// - a press of the first button on a screen cell is the extended key
//   0, scan::kClick; once its scan code has been read, Keyboard::Click()
//   tells the cell. Code that does not know kClick ignores it as it ignores
//   every unlisted scan code, and a key wait takes it as a key press;
// - nothing else of the mouse (releases, other buttons, positions outside
//   the screen) gives a code at all.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/pc/console.h"
#include "platform/pc/process.h"

namespace velmora {

// Scan codes of the extended keys, delivered after a 0.
namespace scan {
inline constexpr uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPgUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPgDn = 81;
inline constexpr uint8_t kIns = 82;
inline constexpr uint8_t kDel = 83;
// No key: a mouse click (see above). Below 32, so that code which took it
// for a plain code would ignore it too, as it ignores every control code.
inline constexpr uint8_t kClick = 1;
}  // namespace scan

// Plain codes of the keys that are acted on by their code, not as typed
// characters.
namespace code {
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEscape = 27;
}  // namespace code

// A position on the 80 x 25 screen, column and row counted from 1.
struct ScreenPoint {
  int column = 0;
  int row = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// How a Fetch takes its codes: only those that are available now, or
// waiting until at least one code or a break has arrived.
enum class FetchMode { kPoll, kWait };

// What delivers key codes: the terminal, or a test's script.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Appends the key codes that are available now to codes, and sets
  // breakPressed when Ctrl-Break was pressed. With FetchMode::kWait, blocks
  // until at least one code or a break has arrived (showing the screen
  // first); it must never return empty-handed from a wait, and never spin.
  virtual void Fetch(std::deque<uint8_t>& codes, bool& breakPressed, FetchMode mode) = 0;
  // Appends the cells of the clicks that the last Fetch delivered, one for
  // each 0, scan::kClick among its codes, in their order. A source without a
  // mouse delivers none.
  virtual void TakeClicks(std::deque<ScreenPoint>& /*clicks*/) {}
};

class Keyboard {
 public:
  Keyboard(KeySource& source, Console& console, Process& process)
      : source_(source), console_(console), process_(process) {}

  // True when a key code (or a Ctrl-Break) is waiting. Takes nothing.
  bool KeyPressed();
  // Blocks until KeyPressed() would be true; takes nothing.
  void WaitKey();
  // Takes the next code, waiting for one. A pending Ctrl-Break empties the
  // buffer, writes "^C" and a line end at the cursor in the attribute in force
  // and ends the process with exit code 255.
  uint8_t ReadKey();

  // The cell of the click whose scan code ReadKey gave last.
  ScreenPoint Click() const { return click_; }

  // For long work between key reads: looks for a Ctrl-Break without waiting
  // and, when one came, ends the process as ReadKey does; the keys that came
  // meanwhile stay buffered for the next read.
  void CheckBreak();

  // Raises the Ctrl-Break flag, as the console does when the break key is pressed.
  void Break() { break_ = true; }

 private:
  void Poll(FetchMode mode);
  [[noreturn]] void EndOnBreak();

  KeySource& source_;
  Console& console_;
  Process& process_;
  std::deque<uint8_t> buffer_;
  std::deque<ScreenPoint> clicks_;  // one for each click in buffer_
  ScreenPoint click_;
  bool afterZero_ = false;  // the code read last was the 0 of an extended key
  bool break_ = false;
};

}  // namespace velmora
