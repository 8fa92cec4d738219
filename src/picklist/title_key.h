// Title keys: the words the number table puts in place of a title's leading
// number, and the key a bucket compares a new entry by.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "picklist/key_bytes.h"
#include "picklist/pick_list.h"

namespace velmora::picklist_detail {
// For the pick list alone: the file that includes these has its own copies,
// so the compiler sees every call of them.
namespace {

// A title key in its two parts: the words the table puts in place of a
// leading number, and the text behind that number, still to be upper-cased.
struct TitleKeyParts {
  std::string_view words;
  std::string_view rest;
  size_t whole;             // the whole key's length, at most 255
  uint8_t tableEntry = 0;   // 1 + the table entry used, or 0
};

TitleKeyParts MakeParts(std::string_view text, uint8_t tableEntry) {
  TitleKeyParts parts{{}, text, 0, tableEntry};
  if (tableEntry != 0) {
    const TitleKeyEntry& entry = TitleKeyTable[tableEntry - 1u];
    parts.words = entry.words;
    parts.rest = text.substr(entry.prefix.size());
  }
  parts.whole = std::min(kMaxTextLength, parts.words.size() + parts.rest.size());
  return parts;
}

// For each digit, the table entries whose prefix starts with it, in table
// order, ended by 0xFF.
constexpr size_t kMaxEntriesPerDigit = TitleKeyTable.size();
constexpr auto kEntriesByDigit = [] {
  std::array<std::array<uint8_t, kMaxEntriesPerDigit + 1>, 10> byDigit{};
  for (auto& entries : byDigit) entries.fill(0xFF);
  std::array<size_t, 10> count{};
  for (size_t e = 0; e < TitleKeyTable.size(); ++e) {
    const auto digit = static_cast<size_t>(TitleKeyTable[e].prefix.front() - '0');
    byDigit[digit][count[digit]++] = static_cast<uint8_t>(e);
  }
  return byDigit;
}();

// Each table prefix as the first bytes of a word in memory order, and the
// mask of those bytes. The prefixes are digits and a colon, which
// upper-casing leaves as they are, so they are matched against the text
// itself.
constexpr uint64_t BytesInWord(std::string_view bytes) {
  uint64_t word = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<uint64_t>(static_cast<uint8_t>(bytes[i]));
    word |= std::endian::native == std::endian::little ? byte << (8 * i) : byte << (56 - 8 * i);
  }
  return word;
}
constexpr auto kPrefixWords = [] {
  std::array<uint64_t, TitleKeyTable.size()> words{};
  for (size_t e = 0; e < TitleKeyTable.size(); ++e) words[e] = BytesInWord(TitleKeyTable[e].prefix);
  return words;
}();
constexpr auto kPrefixMasks = [] {
  std::array<uint64_t, TitleKeyTable.size()> masks{};
  for (size_t e = 0; e < TitleKeyTable.size(); ++e)
    for (size_t i = 0; i < TitleKeyTable[e].prefix.size(); ++i)
      masks[e] |= std::endian::native == std::endian::little ? uint64_t{0xFF} << (8 * i)
                                                             : uint64_t{0xFF} << (56 - 8 * i);
  return masks;
}();

// head is the text's first eight bytes in memory order, zero past its end.
inline TitleKeyParts SplitTitleKey(std::string_view text, uint64_t head) {
  if (!text.empty() && text.front() >= '0' && text.front() <= '9') [[unlikely]] {
    for (const uint8_t e : kEntriesByDigit[static_cast<size_t>(text.front() - '0')]) {
      if (e == 0xFF) break;
      if (text.size() >= TitleKeyTable[e].prefix.size() && (head & kPrefixMasks[e]) == kPrefixWords[e])
        return MakeParts(text, static_cast<uint8_t>(e + 1));
    }
  }
  return {{}, text, std::min(kMaxTextLength, text.size()), 0};
}


inline TitleKeyParts SplitTitleKey(std::string_view text) {
  return SplitTitleKey(text, LoadPadded(text, 0));
}

// Writes the key's first n bytes (n no more than its length).
void WriteTitleKey(const TitleKeyParts& parts, size_t n, char* to) {
  const size_t fromWords = std::min(n, parts.words.size());
  to = std::copy_n(parts.words.data(), fromWords, to);
  const size_t fromText = n - fromWords;
  std::copy_n(parts.rest.data(), fromText, to);
  for (size_t i = 0; i < fromText; ++i) to[i] = FoldCase(to[i]);  // in place, so it vectorises
}

// The key a bucket compares an entry by: in title mode its title key cut at
// 128 characters, in raw mode its text.
void CutKey(std::string_view text, bool titleMode, std::string& out) {
  if (!titleMode) {
    out.assign(text);
    return;
  }
  const TitleKeyParts parts = SplitTitleKey(text);
  out.resize(std::min(kNewKeyLength, parts.whole));
  WriteTitleKey(parts, out.size(), out.data());
}

}  // namespace
}  // namespace velmora::picklist_detail
