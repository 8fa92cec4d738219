// SPDX-License-Identifier: MIT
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

// How many of `wanted` records of `unit` bytes from record `first` on to read
// at once: at least one, and no more than end before the next 4 KiB boundary
// of the file, so that a window never straddles a block of the file's buffer.
int64_t WindowCount(int64_t first, int64_t unit, int64_t wanted);

// The records of DESCPT.DAT, read a window of consecutive records at a time
// so that decoding one description after another reads the file in large
// pieces. Whole records only: a trailing partial record is not one.
class DescriptionRecords {
 public:
  explicit DescriptionRecords(DataFile& file) : file_(file), records_(file.Records()) {}
  int64_t Count() const { return records_; }
  // The 16 stored bytes of record r, which must be below Count(); valid until
  // the next call.
  const uint8_t* Record(int64_t r);

 private:
  // The window starts small and doubles with every refill, so a short read
  // costs little and a long scan reads in large pieces.
  static constexpr int64_t kFirstWindow = 8;
  static constexpr int64_t kWindowRecords = 256;
  DataFile& file_;
  int64_t records_;
  int64_t first_ = 0;
  int64_t count_ = 0;
  int64_t nextWindow_ = kFirstWindow;
  uint8_t window_[kWindowRecords * kDescRecordSize];
};

// What a decoded description byte d stands for in the text, folded or not:
// d itself below 128, a word from 128 to 240, nothing above.
std::string_view ExpansionOf(uint8_t d, Folding folding);

// Where DecodeDescription stops once it has met the text's 0: at the end of
// the record that holds it, as ReadDescription does, or at the 0 itself.
enum class StopAt { kEndOfRecord, kEndOfText };

// Decodes the description that starts at DESCPT.DAT record `record` into
// out[0..capacity), leaving a byte 0 behind the text, and gives the text's
// length (the bytes before that 0). capacity must be at least 1.
//   - A record number outside the file gives the empty description.
//   - With kEndOfRecord decoding goes on to the end of the record that holds
//     the literal 0; what that record decodes to behind the 0 is written as
//     far as it fits. With kEndOfText the decoder stops at the 0 itself.
//   - A text that fills the buffer before its 0 is cut: the buffer's last byte
//     becomes the 0, so the text keeps capacity - 1 bytes, and nothing more is
//     read.
//   - A description that reaches the last whole record of the file without a
//     0 ends there; the 0 is added behind it.
//   - Codes above the word dictionary (241 to 255) are dropped.
// With kUpperCase the text comes out folded by the rule of UpperCase. The file
// position is left behind the last record decoded.
size_t DecodeDescription(DescriptionRecords& records, uint16_t record, uint8_t* out,
                         size_t capacity, Folding folding, StopAt stop);

}  // namespace velmora::store_detail
