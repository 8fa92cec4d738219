// The description decoder shared by ReadDescription and the description
// search, and the pieces of name decoding that the entry readers need when an
// entry is cut short by the end of its file. Internal to the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/data_files.h"

namespace velmora::store_detail {

// The XOR key of a TextEntry of the given stored length: the length itself,
// except that 32 takes 33. Only the low 8 bits of the length count.
uint8_t ScrambleKey(size_t storedLength);

// XOR of every byte with the key.
std::string XorBytes(std::string_view bytes, uint8_t key);

// Expansion of unscrambled name bytes: bytes below 128 stay, codes of the
// name dictionary become their entry, codes above it are dropped; the result
// is cut at 255 characters.
std::string ExpandName(std::string_view unscrambled);

enum class Folding { kNone, kUpperCase };

// Decodes the description that starts at DESCPT.DAT record `record` into
// out[0..capacity), leaving a byte 0 behind the text, and gives the text's
// length (the bytes before that 0). capacity must be at least 1.
//   - A record number outside the file gives the empty description.
//   - Decoding goes on to the end of the record that holds the literal 0; what
//     that record decodes to behind the 0 is written as far as it fits. With
//     `stopAtEnd` the decoder stops at the 0 itself instead.
//   - A text that fills the buffer before its 0 is cut: the buffer's last byte
//     becomes the 0, so the text keeps capacity - 1 bytes, and nothing more is
//     read.
//   - A description that reaches the last whole record of the file without a
//     0 ends there; the 0 is added behind it. A trailing partial record is
//     never read.
//   - Codes above the word dictionary (241 to 255) are dropped.
// With kUpperCase the text comes out folded by the rule of UpperCase. The file
// position is left behind the last record read.
size_t DecodeDescription(DataFile& file, uint16_t record, uint8_t* out, size_t capacity,
                         Folding folding, bool stopAtEnd);

}  // namespace velmora::store_detail
