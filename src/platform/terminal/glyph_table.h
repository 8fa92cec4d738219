// SPDX-License-Identifier: MIT
// How each code page 437 glyph is sent to the terminal. In a UTF-8 locale
// every glyph goes as its Unicode character. Otherwise a glyph goes in the
// locale's own character set where that set has the character; a frame or box
// line the set lacks goes as the line of the terminal's alternate character
// set (double lines as single ones, the only kind there is); whatever is left
// goes as an ASCII stand-in. No form is ever a control character.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

struct GlyphForm {
  std::string bytes;
  bool alternate = false;  // bytes of the alternate character set
};

class GlyphTable {
 public:
  // codeset: the locale's character set as nl_langinfo(CODESET) names it;
  // acsc: the terminal's line-drawing pairs, empty where it has none.
  GlyphTable(std::string_view codeset, std::string_view acsc);

  const GlyphForm& operator[](uint8_t byte) const { return forms_[byte]; }
  bool Utf8() const { return utf8_; }
  // Whether any glyph goes in the alternate character set.
  bool UsesAlternate() const { return usesAlternate_; }
  // Outside UTF-8, the code page 437 code of each byte 0x80 to 0xFF that
  // stands for a glyph in the locale's set (index byte - 0x80), 0 for none:
  // what a key typed in that set is to the program.
  std::array<uint8_t, 128> EightBitCodes() const;

 private:
  std::array<GlyphForm, 256> forms_;
  bool utf8_ = false;
  bool usesAlternate_ = false;
};

}  // namespace velmora
