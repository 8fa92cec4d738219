// SPDX-License-Identifier: MIT
// Encoding of stored text and the UTF-8 conversion.
#include "tools/text_encoding.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/cp437.h"
#include "store/text_decoding.h"

namespace velmora {
namespace {

// A dictionary's codes grouped by their entries' first byte, longest entry
// first, so that the first entry that matches is the longest.
class Coder {
 public:
  // Codes are inserted in place, and the >= keeps equal lengths in ascending code order, so the
  // lower code wins a tie. Lengths 2, 5, 5 for codes 1, 2, 3 end up as 2, 3, 1.
  Coder(std::string_view (*entry)(int), int first, int last) : entry_(entry) {
    for (int code = first; code <= last; ++code) {
      std::string_view text = entry(code);
      // An empty entry has no first byte to group by, and as a match it would never advance
      // Encode.
      if (text.empty()) continue;
      auto& bucket = byFirst_[static_cast<uint8_t>(text[0])];
      size_t at = 0;
      while (at < bucket.size() && entry(bucket[at]).size() >= text.size()) ++at;
      bucket.insert(bucket.begin() + static_cast<std::ptrdiff_t>(at), code);
    }
  }

  // Greedy: at each position the longest matching entry becomes one code byte, and a byte that
  // starts no entry is copied unchanged.
  std::string Encode(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
      int match = -1;
      for (int code : byFirst_[static_cast<uint8_t>(text[i])]) {
        if (text.substr(i).starts_with(entry_(code))) {
          match = code;
          break;
        }
      }
      if (match < 0) {
        out += text[i++];
      } else {
        out += static_cast<char>(match);
        i += entry_(match).size();
      }
    }
    return out;
  }

 private:
  std::string_view (*entry_)(int);
  std::array<std::vector<int>, 256> byFirst_;
};

// The next code point of well-formed UTF-8 at i, moving i past it; -1 when
// the bytes there are not well-formed.
int64_t NextCodePoint(std::string_view s, size_t& i) {
  // Needs i < s.size(). On failure i stays where it was, so callers choose how to go on.
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b = byte(i);
  if (b < 0x80) {
    ++i;
    return b;
  }
  int extra;
  char32_t cp;
  // The smallest code point that needs this length; anything below it is an overlong form. C0 80
  // decodes to 0, below 0x80, and is refused.
  char32_t least;
  if ((b & 0xE0) == 0xC0) {
    extra = 1, cp = b & 0x1F, least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2, cp = b & 0x0F, least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3, cp = b & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  // i + extra is the index of the last byte, so a sequence cut off by the end of the text fails
  // before it is read.
  if (i + static_cast<size_t>(extra) >= s.size()) return -1;
  for (int k = 1; k <= extra; ++k) {
    uint8_t c = byte(i + static_cast<size_t>(k));
    if ((c & 0xC0) != 0x80) return -1;
    // C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace

std::string Scramble(std::string_view text) { return Unscramble(text); }

std::string CompressName(std::string_view name) {
  // Built on the first call and reused, so the dictionary is grouped once.
  static const Coder coder(NameDictionary, kNameCodeFirst, kNameCodeLast);
  return coder.Encode(name);
}

std::string CompressDescription(std::string_view text) {
  static const Coder coder(WordDictionary, kWordCodeFirst, kWordCodeLast);
  return coder.Encode(text);
}

std::string ScrambleDescription(std::string_view codes) {
  std::string out(codes);
  // The key runs 1 to 16 and starts again at index 16, so it depends on the position in the whole
  // text; a second pass restores the input.
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<uint8_t>(out[i]) ^ (i % 16 + 1));
  return out;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

bool IsUtf8(std::string_view text, size_t& badAt) {
  for (size_t i = 0; i < text.size();) {
    size_t at = i;
    if (NextCodePoint(text, i) < 0) {
      badAt = at;
      return false;
    }
  }
  return true;
}

// On failure, out keeps what was converted before the bad character. The byte position in reason
// counts from 1, unlike badAt in IsUtf8.
bool Utf8ToCp437(std::string_view utf8, std::string& out, std::string& reason) {
  out.clear();
  size_t i = 0;
  while (i < utf8.size()) {
    size_t at = i;
    int64_t cp = NextCodePoint(utf8, i);
    if (cp < 0) {
      reason = "malformed UTF-8 at byte " + std::to_string(at + 1);
      return false;
    }
    int byte = UnicodeToCp437(static_cast<char32_t>(cp));
    if (byte < 0) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
      reason = std::string("character ") + hex + " has no code page 437 form";
      return false;
    }
    out += static_cast<char>(byte);
  }
  return true;
}

std::string PrintableUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char escape[16];
  size_t i = 0;
  while (i < text.size()) {
    size_t at = i;
    int64_t cp = NextCodePoint(text, i);
    if (cp < 0) {
      std::snprintf(escape, sizeof escape, "<0x%02X>", static_cast<uint8_t>(text[at]));
      out += escape;
      // Skips one byte, so decoding resumes right behind it: E2 41 gives "<0xE2>A".
      i = at + 1;
    } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
      // Control characters, line feed and tab included, are spelled out: a line feed becomes
      // "<U+000A>".
      std::snprintf(escape, sizeof escape, "<U+%04X>", static_cast<unsigned>(cp));
      out += escape;
    } else {
      out.append(text.substr(at, i - at));
    }
  }
  return out;
}

}  // namespace velmora
