// SPDX-License-Identifier: MIT
// Decoding of stored text: titles are scrambled with a key from their length;
// names are in addition coded with the name dictionary; descriptions are
// scrambled with each byte's position in its 16-byte record and coded with the
// word dictionary. Texts are code page 437 bytes in std::string, at most 255.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/capacities.h"

namespace velmora {

struct DataFiles;

using DescriptionBuffer = std::array<uint8_t, kDescriptionBufferSize>;

inline constexpr int kNameCodeFirst = 128;  // NameDictionary: codes 128 to 194
inline constexpr int kNameCodeLast = 194;
inline constexpr int kWordCodeFirst = 128;  // WordDictionary: codes 128 to 240
inline constexpr int kWordCodeLast = 240;

// The dictionary entry of a code, or empty outside the dictionary.
std::string_view NameDictionary(int code);
std::string_view WordDictionary(int code);

// Every byte of a stored name as it expands, in a slot longer than any
// entry: a byte below the name codes to itself, a code of the dictionary to
// its entry, a code above them to nothing.
struct NameExpansion {
  char bytes[16] = {};
  uint8_t length = 0;
};
const std::array<NameExpansion, 256>& NameExpansions();

// 'a' to 'z' become 'A' to 'Z'; every other byte stays.
std::string UpperCase(std::string_view text);
// The same rule for one byte.
constexpr uint8_t UpperCaseByte(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - ('a' - 'A')) : c;
}
// XOR with the key: the stored length, except that 32 takes 33. Its own inverse.
std::string Unscramble(std::string_view stored);
// Unscramble, then expand name dictionary codes; cut at 255 characters.
std::string DecodeName(std::string_view stored);
// Reads and decodes the description starting at the record into the buffer,
// ended by a byte 0; a record outside DESCPT.DAT gives the empty description.
// The text never overruns the buffer: a longer one is cut to 2999 bytes, and
// one without its 0 ends at the last whole record of the file.
void ReadDescription(DataFiles& files, uint16_t record, DescriptionBuffer& buffer);

}  // namespace velmora
