// SPDX-License-Identifier: MIT
// Text for messages on a terminal, with nothing in it that the terminal
// would act on, and the UTF-8 decoding that it rests on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// The code point of the well-formed UTF-8 character at i, moving i past it;
// -1, leaving i alone, when the bytes there are not one.
int64_t NextCodePoint(std::string_view text, size_t& i);

// The control characters: below 32, 127, and U+0080 to U+009F.
bool IsControlCharacter(char32_t codePoint);

// A code point as "U+XXXX" (four hex digits at least).
std::string CodePointName(char32_t codePoint);

// Whether a terminal acts on the character instead of showing it: the
// control characters (below 32, 127, and U+0080 to U+009F) and the
// bidirectional controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066
// to U+2069), which reorder the rest of a line in a terminal that lays out
// bidirectional text.
bool ActsOnTerminal(char32_t codePoint);

// The text with every such character shown as "<U+XXXX>" and every byte that
// is not well-formed UTF-8 as "<0xXX>"; all else stays as it is.
std::string PrintableUtf8(std::string_view text);

}  // namespace velmora
