// SPDX-License-Identifier: MIT
// Escaping of what a terminal would act on in a message.
#include "platform/text/printable_text.h"

#include <cstdio>

namespace velmora {

// Decodes UTF-8 strictly, one character per call, and rebuilds a message from the results.
// PrintableUtf8 drives the loop: it copies a decoded character, or writes its name when
// ActsOnTerminal picks it out. The index moves only on success, so a caller must step over a
// rejected byte itself.
int64_t NextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t b = byte(i);
  if (b < 0x80) {
    ++i;
    return b;
  }
  int extra;
  char32_t cp;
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
  // The last byte needed is at i + extra: E2 82 at the end of the text gives 0 + 2 >= 2 and is
  // rejected before any read past the end.
  if (i + static_cast<size_t>(extra) >= s.size()) return -1;
  for (int k = 1; k <= extra; ++k) {
    const uint8_t c = byte(i + static_cast<size_t>(k));
    if ((c & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Rejects overlong forms too: C0 AF would decode to 0x2F, below the least value 0x80 for two
  // bytes.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

bool IsControlCharacter(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

std::string CodePointName(char32_t cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

bool ActsOnTerminal(char32_t cp) {
  return IsControlCharacter(cp) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

std::string PrintableUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char escape[16];
  size_t i = 0;
  while (i < text.size()) {
    const size_t at = i;
    const int64_t cp = NextCodePoint(text, i);
    if (cp < 0) {
      std::snprintf(escape, sizeof escape, "<0x%02X>", static_cast<uint8_t>(text[at]));
      out += escape;
      // Only one byte is skipped, so E2 41 becomes "<0xE2>A" and keeps its A.
      i = at + 1;
    } else if (ActsOnTerminal(static_cast<char32_t>(cp))) {
      out += "<" + CodePointName(static_cast<char32_t>(cp)) + ">";
    } else {
      out.append(text.substr(at, i - at));
    }
  }
  return out;
}

}  // namespace velmora
