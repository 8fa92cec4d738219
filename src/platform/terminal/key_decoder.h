// SPDX-License-Identifier: MIT
// Turns the bytes a terminal sends for key presses into the key codes of the
// PC keyboard: plain codes, extended keys (0 then a scan code), Ctrl-Break,
// the suspend and repaint keys, and the mouse reports of a terminal that was
// asked for them. Pure: bytes in, keys out, and the caller says when the
// short wait after a lone Esc has passed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal/multibyte_charset.h"

namespace velmora {

// One report of the mouse, in the terminal's own terms: a position in the
// window, counted from 1, which the front end maps to a screen cell.
struct MouseReport {
  enum class Action : uint8_t {
    kPress,      // button pressed
    kRelease,    // button released (in the older form, which button is unknown)
    kMotion,     // moved with button held
    kWheelUp,    // the wheel turned away from the user
    kWheelDown,  // the wheel turned towards the user
  };
  Action action = Action::kPress;
  uint8_t button = 0;  // 0 first (left), 1 middle, 2 right, 3 none or unknown
  int column = 0;
  int row = 0;
  bool operator==(const MouseReport&) const = default;
};

struct DecodedKey {
  enum class Kind : uint8_t {
    kCode,      // a plain key code: 8, 9, 13, 27, 32-126, 128-255
    kExtended,  // an extended key: delivered as 0 and then code, the scan code
    kBreak,     // Ctrl-C, taken as Ctrl-Break
    kSuspend,   // Ctrl-Z
    kRepaint,   // Ctrl-L: the whole screen drawn again, no key of the program
    kMouse,     // a mouse report, in mouse
  };
  Kind kind;
  uint8_t code = 0;
  MouseReport mouse{};
  bool operator==(const DecodedKey&) const = default;
};

class KeyDecoder {
 public:
  // utf8: the terminal sends UTF-8; characters beyond ASCII are mapped back to
  // code page 437 where it has them. Otherwise a byte above 127 begins a
  // character of the multibyte set that SetMultibyteSet gave, or else is the
  // code that SetEightBitCodes gave it, and ignored where none (0) was given.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // The code page 437 code of each byte 0x80 to 0xFF of an 8-bit locale's
  // set (index byte - 0x80), 0 for none.
  void SetEightBitCodes(const std::array<uint8_t, 128>& codes) { eightBit_ = codes; }
  // Outside UTF-8, a multibyte set (null for none): a byte above 127 then
  // begins a character of the set, read whole, its trail bytes too, and it is
  // the code page 437 code of its character, or no key where there is none.
  void SetMultibyteSet(std::shared_ptr<const MultibyteCharset> set) { multibyte_ = std::move(set); }

  // Adds a sequence the terminal's description names for a key (a sequence
  // that is empty or does not start with Esc is ignored, as the single bytes
  // are decoded the same on every terminal).
  void AddSequence(std::string_view bytes, DecodedKey key);

  // Decodes what can be decoded of the bytes so far, appending to keys. An
  // incomplete sequence (a lone Esc included) is kept until more bytes come
  // or TimeoutElapsed is called.
  void Feed(std::string_view bytes, std::vector<DecodedKey>& keys);
  // The short wait has passed with bytes still pending: a lone Esc is the Esc
  // key; the rest of a cut-off sequence is dropped.
  void TimeoutElapsed(std::vector<DecodedKey>& keys);
  // Bytes are held that wait for more (the caller then waits a short time).
  bool Pending() const { return !pending_.empty(); }
  // How many: never more than the longest sequence the decoder knows.
  size_t PendingBytes() const { return pending_.size(); }

 private:
  // Decodes from the front of pending_; false when more bytes are needed.
  bool Step(bool timedOut, std::vector<DecodedKey>& keys);
  bool StepEscape(bool timedOut, std::vector<DecodedKey>& keys);
  // Esc [ or Esc O, its parameters and intermediates, then a final byte: a
  // key, a mouse report in the SGR form, or nothing the program knows.
  bool StepControlSequence(char intro, bool timedOut, std::vector<DecodedKey>& keys);
  bool StepUtf8(bool timedOut, std::vector<DecodedKey>& keys);
  bool StepMultibyte(bool timedOut, std::vector<DecodedKey>& keys);
  bool StepX10Mouse(bool timedOut, std::vector<DecodedKey>& keys);
  // The Linux console's F1 to F5: Esc [ [ A to Esc [ [ E.
  bool StepConsoleFunctionKey(bool timedOut, std::vector<DecodedKey>& keys);
  // The longest of the terminal's own sequences that pending_ begins with
  // (length 0 for none), and whether a longer one may still be arriving.
  struct SequenceMatch {
    size_t length = 0;
    DecodedKey key{};
    bool longerMayCome = false;
  };
  SequenceMatch MatchSequence() const;
  // True when b belongs to the rest of a mouse report that the short wait
  // cut off, and is to be skipped.
  bool InMouseTail(uint8_t b);
  void Drop(size_t count) { pending_.erase(0, count); }

  bool utf8_;
  std::array<uint8_t, 128> eightBit_{};
  std::shared_ptr<const MultibyteCharset> multibyte_;
  std::string pending_;
  bool skipping_ = false;  // inside an overlong sequence, until its final byte
  // The rest of a mouse report that the short wait cut off is still to come
  // and must not be read as typed keys: the '<' of an SGR report cut right
  // after Esc [, its digits, ';' and final M or m, or the missing bytes of a
  // report in the older form.
  enum class Tail : uint8_t { kNone, kSgrStart, kSgr, kX10 };
  Tail tail_ = Tail::kNone;
  int x10Left_ = 0;
  std::vector<std::pair<std::string, DecodedKey>> sequences_;
};

}  // namespace velmora
