// SPDX-License-Identifier: MIT
// The keys the pick list sorts its entries by, worked out from their texts
// as they are read: the title key (a leading number written out, upper case)
// or the text itself, byte by byte or eight bytes at a time.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "picklist/pick_list.h"
#include "store/records.h"
#include "store/text_decoding.h"

namespace velmora::pick_detail {

inline char FoldCase(char c) { return static_cast<char>(UpperCaseByte(static_cast<uint8_t>(c))); }

// Each of the eight bytes upper-cased as UpperCaseByte does, ASCII alone:
// a byte below 0x80 from 'a' to 'z' loses 0x20.
constexpr uint64_t UpperCaseEight(uint64_t bytes) {
  constexpr uint64_t kEach = 0x0101010101010101u;
  const uint64_t low = bytes & 0x7F * kEach;
  const uint64_t fromA = low + (0x80 - 'a') * kEach;      // high bit: at least 'a'
  const uint64_t pastZ = low + (0x80 - 'z' - 1) * kEach;  // high bit: beyond 'z'
  const uint64_t small = fromA & ~pastZ & ~bytes & 0x80 * kEach;
  return bytes - (small >> 2);
}
static_assert(UpperCaseEight(0x7B7A61604180FAE1u) == 0x7B5A41604180FAE1u);

// The title key's parts for `text`: the words of a leading number from the
// table and the rest of the text, upper-cased as it is read.
struct Key {
  std::string_view words;
  std::string_view rest;
  size_t length = 0;  // the key's length, cut where the mode cuts it
  bool fold = false;

  char operator[](size_t i) const {
    if (i < words.size()) return words[i];
    return fold ? FoldCase(rest[i - words.size()]) : rest[i - words.size()];
  }
  // The length of the key had it not been cut.
  size_t WholeLength() const { return std::min(kMaxTextLength, words.size() + rest.size()); }
  std::string Text() const {
    std::string out(length, '\0');
    for (size_t i = 0; i < length; ++i) out[i] = (*this)[i];
    return out;
  }
  // The eight bytes from `at`, big-endian, zero past the end.
  uint64_t Digit(size_t at) const {
    if (at >= words.size() && at + 8 <= length) {
      // Eight bytes of the text at once, upper-cased together.
      uint64_t bytes;
      std::memcpy(&bytes, rest.data() + (at - words.size()), sizeof bytes);
      if (fold) bytes = UpperCaseEight(bytes);
      return std::endian::native == std::endian::little ? __builtin_bswap64(bytes) : bytes;
    }
    uint64_t digit = 0;
    for (size_t i = at; i < at + 8; ++i)
      digit = digit << 8 | (i < length ? static_cast<uint8_t>((*this)[i]) : 0u);
    return digit;
  }
};

// Below 0, 0 or above 0 as the key orders before, with or after `other`.
inline int Compare(const Key& key, std::string_view other) {
  const size_t common = std::min(key.length, other.size());
  for (size_t i = 0; i < common; ++i) {
    const auto a = static_cast<uint8_t>(key[i]);
    const auto b = static_cast<uint8_t>(other[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return key.length < other.size() ? -1 : key.length > other.size() ? 1 : 0;
}

inline bool SameKey(const Key& a, const Key& b) {
  if (a.length != b.length) return false;
  for (size_t i = 0; i < a.length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The key an entry of `text` is sorted by: the title key cut at `limit`
// characters, or the text itself.
inline Key KeyOf(std::string_view text, bool titleKey, size_t limit = kNewKeyLength) {
  if (!titleKey) return {{}, text, text.size(), false};
  Key key{{}, text, 0, true};
  if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    // The prefixes are digits and a colon, which upper-casing leaves alone.
    for (const TitleKeyEntry& entry : TitleKeyTable) {
      if (!text.starts_with(entry.prefix)) continue;
      key.words = entry.words;
      key.rest.remove_prefix(entry.prefix.size());
      break;
    }
  }
  key.length = std::min(kMaxTextLength, key.words.size() + key.rest.size());
  key.length = std::min(limit, key.length);
  return key;
}

}  // namespace velmora::pick_detail
