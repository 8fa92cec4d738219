// The keyboard as the program sees it: a test for an available key that takes
// nothing, a blocking read of one 8-bit code (an extended key is 0 and then
// its scan code), and the Ctrl-Break flag, acted on at the next read.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/console.h"
#include "platform/process.h"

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
}  // namespace scan

// What delivers key codes: the terminal, or a test's script.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Appends the key codes that are available now to codes, and sets
  // breakPressed when Ctrl-Break was pressed. With wait, blocks until at least
  // one code or a break has arrived (showing the screen first); it must
  // never return empty-handed from a wait, and never spin.
  virtual void Fetch(std::deque<uint8_t>& codes, bool& breakPressed, bool wait) = 0;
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

  // Raises the Ctrl-Break flag, as the console does when the break key is pressed.
  void Break() { break_ = true; }

 private:
  void Poll(bool wait);

  KeySource& source_;
  Console& console_;
  Process& process_;
  std::deque<uint8_t> buffer_;
  bool break_ = false;
};

}  // namespace velmora
