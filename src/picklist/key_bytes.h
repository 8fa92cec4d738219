// Bytes of texts and keys taken eight at a time, for the pick list's keys.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace velmora::picklist_detail {
// For the pick list alone: the file that includes these has its own copies,
// so the compiler sees every call of them.
namespace {

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

uint64_t LoadWord(const char* bytes) {
  uint64_t v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

uint64_t BigEndian(uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// Copies n bytes, n at most 255, in fixed-size moves that may overlap one
// another but stay inside both ranges; a plain copy of a length known only at
// run time costs more than the texts themselves.
void CopyText(char* to, const char* from, size_t n) {
  if (n >= 16) {
    for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// FoldCase on each of the eight bytes of a word.
uint64_t FoldCaseWord(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  const uint64_t low7 = w & (0x7F * kOnes);
  const uint64_t fromA = low7 + (0x80 - 'a') * kOnes;     // top bit: low7 >= 'a'
  const uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;  // top bit: low7 > 'z'
  const uint64_t lower = fromA & ~pastZ & ~w & (0x80 * kOnes);
  return w ^ (lower >> 2);
}

// Bytes at..at+8 of the text as a word in memory order, zero past its end;
// nothing outside the text is read.
uint64_t LoadPadded(std::string_view text, size_t at) {
  const size_t size = text.size();
  if (at + 8 <= size) return LoadWord(text.data() + at);
  if (at >= size) return 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (size >= 8) return LoadWord(text.data() + size - 8) >> (8 * (at + 8 - size));
    uint64_t v = 0;
    for (size_t i = size; i > at; --i) v = (v << 8) | static_cast<uint8_t>(text[i - 1]);
    return v;
  } else {
    char bytes[8] = {};
    std::memcpy(bytes, text.data() + at, size - at);
    return LoadWord(bytes);
  }
}

}  // namespace
}  // namespace velmora::picklist_detail
