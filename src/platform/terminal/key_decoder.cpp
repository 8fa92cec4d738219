// SPDX-License-Identifier: MIT
// Key decoding: single bytes, UTF-8 characters, the characters of another
// multibyte set, and the escape sequences of
// xterm, tmux and the Linux console in their CSI (Esc [) and SS3 (Esc O)
// forms, whatever the terminal's description says, plus the sequences that
// description adds. Mouse reports come in xterm's SGR form,
// Esc [ < button ; column ; row M (or m for a release), and in the older form
// Esc [ M and three bytes, each value + 32.
#include "platform/terminal/key_decoder.h"

#include "platform/pc/keyboard.h"
#include "platform/text/cp437.h"

namespace velmora {
namespace {

constexpr char kEsc = '\x1b';
// A control sequence longer than this is garbage, not a key.
constexpr size_t kMaxSequence = 32;

DecodedKey Code(uint8_t code) { return {DecodedKey::Kind::kCode, code}; }
DecodedKey Extended(uint8_t scanCode) { return {DecodedKey::Kind::kExtended, scanCode}; }

// The key of the final byte of Esc [ ... final or Esc O ... final, or 0.
uint8_t ScanOfFinal(char final) {
  switch (final) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    case 'P': return scan::kF1;
    case 'Q': return scan::kF1 + 1;
    case 'R': return scan::kF1 + 2;
    case 'S': return scan::kF1 + 3;
    default: return 0;
  }
}

// The key of Esc [ n ~ (any modifier parameters after n ignored), or 0.
uint8_t ScanOfTilde(int n) {
  switch (n) {
    case 1:
    case 7: return scan::kHome;
    case 2: return scan::kIns;
    case 3: return scan::kDel;
    case 4:
    case 8: return scan::kEnd;
    case 5: return scan::kPgUp;
    case 6: return scan::kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return static_cast<uint8_t>(scan::kF1 + (n - 11));  // F1 to F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return static_cast<uint8_t>(scan::kF1 + 5 + (n - 17));  // F6 to F10
    default: return 0;
  }
}

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Bits of a mouse report's button value.
constexpr int kMouseButtonBits = 3;  // 0 first, 1 middle, 2 right, 3 none
constexpr int kMouseMotionBit = 32;
constexpr int kMouseWheelBit = 64;
constexpr int kMouseExtraBit = 128;  // buttons 8 to 11: no use here
// Shift (4), Alt (8) and Ctrl (16) change nothing.

// The report of a button value at a position; false for what the program
// has no use for (sideways wheel, extra buttons).
bool MouseOf(int value, bool release, int column, int row, MouseReport& out) {
  using Action = MouseReport::Action;
  if ((value & kMouseExtraBit) != 0) return false;
  const int button = value & kMouseButtonBits;
  out = {Action::kPress, static_cast<uint8_t>(button), column, row};
  if ((value & kMouseWheelBit) != 0) {
    // A wheel step is one report; some terminals send a release after it.
    if (button > 1 || release) return false;
    out.action = button == 0 ? Action::kWheelUp : Action::kWheelDown;
    out.button = 3;
  } else if ((value & kMouseMotionBit) != 0) {
    out.action = Action::kMotion;
  } else if (release || button == 3) {
    out.action = Action::kRelease;
  }
  return true;
}

// The parameters of Esc [ < b ; x ; y M: exactly three numbers, nothing else.
bool ParseSgrMouse(std::string_view params, char final, MouseReport& out) {
  int values[3] = {0, 0, 0};
  size_t count = 0;
  bool digits = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      int& v = values[count];
      v = v < 100000 ? v * 10 + (c - '0') : v;  // far off any screen either way
      digits = true;
    } else if (c == ';' && digits && count < 2) {
      ++count;
      digits = false;
    } else {
      return false;
    }
  }
  if (!digits || count != 2) return false;
  return MouseOf(values[0], final == 'm', values[1], values[2], out);
}

// The key of Esc [ ... final or Esc O ... final whose parameters begin with
// the number first, or 0: a tilde key only in the Esc [ form.
uint8_t ScanOfSequence(char intro, int first, char final) {
  if (final == '~') return intro == '[' ? ScanOfTilde(first) : 0;
  return ScanOfFinal(final);
}

// The report of Esc [ < params final, where it is one the program uses.
void AppendSgrMouse(std::string_view params, char final, std::vector<DecodedKey>& keys) {
  MouseReport report;
  if ((final == 'M' || final == 'm') && ParseSgrMouse(params, final, report))
    keys.push_back({DecodedKey::Kind::kMouse, 0, report});
}

// How far the parameters (0x30-0x3F) and intermediates (0x20-0x2F) after
// Esc [ or Esc O go: to a final byte (0x40-0x7E) at `at`, to a byte at `at`
// that belongs to no sequence, to `at` where the sequence grows too long for
// a key, or on past the bytes that have come. first is the number the
// parameters begin with, for Esc [ n ~.
struct ParameterRun {
  enum class End { kFinal, kStray, kTooLong, kOpen };
  End end = End::kOpen;
  size_t at = 0;
  int first = 0;
};

ParameterRun RunOfParameters(std::string_view sequence) {
  ParameterRun run;
  bool inFirst = true;
  for (size_t i = 2; i < sequence.size(); ++i) {
    const auto c = static_cast<uint8_t>(sequence[i]);
    run.at = i;
    if (c >= 0x30 && c <= 0x3F) {
      if (c >= '0' && c <= '9' && inFirst) {
        if (run.first < 1000) run.first = run.first * 10 + (c - '0');
      } else {
        inFirst = false;
      }
    } else if (c >= 0x20 && c <= 0x2F) {
      inFirst = false;
    } else {
      run.end = c >= 0x40 && c <= 0x7E ? ParameterRun::End::kFinal : ParameterRun::End::kStray;
      return run;
    }
    if (i + 1 >= kMaxSequence) {
      run.end = ParameterRun::End::kTooLong;
      return run;
    }
  }
  return run;
}

}  // namespace

void KeyDecoder::AddSequence(std::string_view bytes, DecodedKey key) {
  if (bytes.size() < 2 || bytes.size() > kMaxSequence || bytes[0] != kEsc) return;
  sequences_.emplace_back(std::string(bytes), key);
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<DecodedKey>& keys) {
  pending_.append(bytes);
  while (!pending_.empty() && Step(false, keys)) {
  }
}

void KeyDecoder::TimeoutElapsed(std::vector<DecodedKey>& keys) {
  while (!pending_.empty()) Step(true, keys);
}

bool KeyDecoder::InMouseTail(uint8_t b) {
  switch (tail_) {
    case Tail::kNone: return false;
    case Tail::kSgrStart: tail_ = b == '<' ? Tail::kSgr : Tail::kNone; return tail_ == Tail::kSgr;
    case Tail::kSgr:
      if ((b >= '0' && b <= '9') || b == ';') return true;
      tail_ = Tail::kNone;
      return b == 'M' || b == 'm';
    case Tail::kX10:
      if (b < 0x20) {  // no byte of a report: the report was garbage
        tail_ = Tail::kNone;
        return false;
      }
      if (--x10Left_ == 0) tail_ = Tail::kNone;
      return true;
  }
  return false;
}

bool KeyDecoder::Step(bool timedOut, std::vector<DecodedKey>& keys) {
  const auto b = static_cast<uint8_t>(pending_[0]);
  if (InMouseTail(b)) {
    Drop(1);
    return true;
  }
  if (skipping_) {
    if (b >= 0x20 && b <= 0x7E) {
      Drop(1);
      skipping_ = b < 0x40;  // a final byte ends the sequence
      return true;
    }
    skipping_ = false;
  }
  if (b == 0x1B) return StepEscape(timedOut, keys);
  if (b >= 0x80) {
    if (utf8_) return StepUtf8(timedOut, keys);
    if (multibyte_) return StepMultibyte(timedOut, keys);
    Drop(1);
    if (const uint8_t code = eightBit_[b - 0x80]; code != 0) keys.push_back(Code(code));
    return true;
  }
  Drop(1);
  switch (b) {
    case 3: keys.push_back({DecodedKey::Kind::kBreak}); break;
    case 26: keys.push_back({DecodedKey::Kind::kSuspend}); break;
    case 12: keys.push_back({DecodedKey::Kind::kRepaint}); break;
    case 8:
    case 127: keys.push_back(Code(code::kBackspace)); break;  // whichever byte it sends
    case 9: keys.push_back(Code(9)); break;
    case 10:
    case 13: keys.push_back(Code(code::kEnter)); break;
    default:
      if (b >= 32) keys.push_back(Code(b));  // other control bytes are no key
      break;
  }
  return true;
}

KeyDecoder::SequenceMatch KeyDecoder::MatchSequence() const {
  SequenceMatch match;
  for (const auto& [seq, key] : sequences_) {
    if (seq.size() <= pending_.size()) {
      if (seq.size() > match.length && pending_.compare(0, seq.size(), seq) == 0) {
        match.length = seq.size();
        match.key = key;
      }
    } else if (seq.compare(0, pending_.size(), pending_) == 0) {
      match.longerMayCome = true;
    }
  }
  return match;
}

bool KeyDecoder::StepEscape(bool timedOut, std::vector<DecodedKey>& keys) {
  // The terminal's own sequences first: the longest that has arrived whole,
  // unless a longer one may still be arriving.
  const SequenceMatch match = MatchSequence();
  if (match.longerMayCome && !timedOut) return false;
  if (match.length > 0) {
    keys.push_back(match.key);
    Drop(match.length);
    return true;
  }

  if (pending_.size() == 1) {
    if (!timedOut) return false;
    keys.push_back(Code(code::kEscape));  // Esc alone
    Drop(1);
    return true;
  }
  const char intro = pending_[1];
  if (intro != '[' && intro != 'O') {
    // Esc followed by anything else is Esc, then that key: a quick Esc and a
    // letter must not turn into one Alt key.
    keys.push_back(Code(code::kEscape));
    Drop(1);
    return true;
  }

  if (intro == '[' && pending_.size() >= 3 && pending_[2] == '[') {
    return StepConsoleFunctionKey(timedOut, keys);
  }
  if (intro == '[' && pending_.size() >= 3 && pending_[2] == 'M') {
    return StepX10Mouse(timedOut, keys);
  }
  return StepControlSequence(intro, timedOut, keys);
}

bool KeyDecoder::StepControlSequence(char intro, bool timedOut, std::vector<DecodedKey>& keys) {
  const bool sgrMouse = intro == '[' && pending_.size() >= 3 && pending_[2] == '<';
  const ParameterRun run = RunOfParameters(pending_);
  switch (run.end) {
    case ParameterRun::End::kFinal: {
      const char final = pending_[run.at];
      if (sgrMouse) {
        AppendSgrMouse(std::string_view(pending_).substr(3, run.at - 3), final, keys);
      } else if (const uint8_t scanCode = ScanOfSequence(intro, run.first, final); scanCode != 0) {
        keys.push_back(Extended(scanCode));
      }
      Drop(run.at + 1);  // an unknown sequence or a malformed report is dropped whole
      return true;
    }
    case ParameterRun::End::kStray:
      // Not a sequence after all: drop what came before the stray byte.
      Drop(run.at);
      return true;
    case ParameterRun::End::kTooLong:
      // Too long for a key: the rest of it is skipped as it comes.
      Drop(run.at + 1);
      skipping_ = true;
      return true;
    case ParameterRun::End::kOpen: break;
  }
  if (!timedOut) return false;
  // Cut off: never leak its tail as typed keys. The rest of a mouse report
  // (the terminal sends one whole, so it is on its way) is skipped as it comes.
  if (sgrMouse)
    tail_ = Tail::kSgr;
  else if (intro == '[' && pending_.size() == 2)
    tail_ = Tail::kSgrStart;
  Drop(pending_.size());
  return true;
}

bool KeyDecoder::StepConsoleFunctionKey(bool timedOut, std::vector<DecodedKey>& keys) {
  constexpr size_t kLength = 4;  // Esc [ [ and a letter
  if (pending_.size() < kLength) {
    if (!timedOut) return false;
    Drop(pending_.size());
    return true;
  }
  const char c = pending_[3];
  if (c >= 'A' && c <= 'E') keys.push_back(Extended(static_cast<uint8_t>(scan::kF1 + (c - 'A'))));
  Drop(kLength);
  return true;
}

bool KeyDecoder::StepX10Mouse(bool timedOut, std::vector<DecodedKey>& keys) {
  constexpr size_t kLength = 6;  // Esc [ M and three bytes
  for (size_t i = 3; i < pending_.size() && i < kLength; ++i) {
    if (static_cast<uint8_t>(pending_[i]) < 0x20) {
      // No byte of a report: drop what came before the stray byte.
      Drop(i);
      return true;
    }
  }
  if (pending_.size() < kLength) {
    if (!timedOut) return false;
    tail_ = Tail::kX10;
    x10Left_ = static_cast<int>(kLength - pending_.size());
    Drop(pending_.size());
    return true;
  }
  const auto value = [this](size_t i) { return static_cast<uint8_t>(pending_[i]) - 0x20; };
  MouseReport report;
  if (MouseOf(value(3), false, value(4), value(5), report)) {
    keys.push_back({DecodedKey::Kind::kMouse, 0, report});
  }
  Drop(kLength);
  return true;
}

bool KeyDecoder::StepMultibyte(bool timedOut, std::vector<DecodedKey>& keys) {
  const MultibyteChar c = multibyte_->Decode(pending_);
  switch (c.status) {
    case MultibyteChar::Status::kIncomplete:
      if (!timedOut) return false;
      Drop(pending_.size());  // a character cut off: none of it is a key
      return true;
    case MultibyteChar::Status::kInvalid: Drop(1); return true;
    case MultibyteChar::Status::kChar: break;
  }
  Drop(c.length);
  const int byte = UnicodeToCp437(c.codePoint);
  if (byte >= 128 && byte <= 255) keys.push_back(Code(static_cast<uint8_t>(byte)));
  return true;
}

bool KeyDecoder::StepUtf8(bool timedOut, std::vector<DecodedKey>& keys) {
  const auto lead = static_cast<uint8_t>(pending_[0]);
  size_t length;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    Drop(1);
    return true;
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= pending_.size()) {
      if (!timedOut) return false;
      Drop(pending_.size());
      return true;
    }
    const auto c = static_cast<uint8_t>(pending_[i]);
    if (!IsContinuation(c)) {
      Drop(i);
      return true;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  Drop(length);
  const int byte = UnicodeToCp437(cp);
  if (byte >= 128 && byte <= 255) keys.push_back(Code(static_cast<uint8_t>(byte)));
  return true;
}

}  // namespace velmora
