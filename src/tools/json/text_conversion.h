// SPDX-License-Identifier: MIT
// The conversion of a source's UTF-8 text into what a catalogue stores: put
// in Unicode NFC first, so that a letter written as a base and a combining
// mark is the one character code page 437 holds, then converted to code page
// 437 (titles) or to its ASCII part, codes 1 to 127 (names and descriptions).
// What the target cannot hold is refused, or with transliteration written in
// its nearest Latin form, as ICU's "Any-Latin; Latin-ASCII" gives it.
#pragma once

#include <string>
#include <string_view>

#include "tools/encode/catalogue_builder.h"

namespace velmora {

struct ConvertedText {
  std::string stored;           // code page 437
  bool transliterated = false;  // some characters were written in another form
};

// What becomes of a character that the text's kind cannot hold.
enum class Unheld {
  kRefused,         // the text is refused, saying what transliteration would write
  kTransliterated,  // it is written in its nearest Latin form
};

// False with the reason when the text cannot be stored as its kind. utf8
// must be well-formed UTF-8 (the JSON reader has made sure of that);
// malformed input is refused. Without transliteration, a refusal of a
// character says what transliteration would write.
bool ConvertText(std::string_view utf8, TextKind kind, Unheld unheld, ConvertedText& out,
                 std::string& reason);

}  // namespace velmora
