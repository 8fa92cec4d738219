// SPDX-License-Identifier: MIT
// Code page 437, the character set of the text screen and of the catalogue.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The glyph of a byte as a Unicode code point (byte 0 as a blank).
char32_t Cp437ToUnicode(uint8_t byte);
// A printable ASCII stand-in for the glyph, for terminals without UTF-8.
char Cp437ToAscii(uint8_t byte);
// The byte whose glyph is the code point, or -1 when code page 437 has none.
// Printable ASCII maps to itself; the control-range glyphs map to 1 to 31 and 127.
int UnicodeToCp437(char32_t codePoint);
// Appends the code point in UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace velmora
