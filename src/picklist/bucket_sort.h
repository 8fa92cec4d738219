// The sort of a bucket's pending entries: each entry's record (a header and
// its text, in the pick list's text blocks), the 16-byte items that are
// sorted, and the radix sort that orders them by their cut keys.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "picklist/key_bytes.h"
#include "picklist/pick_list.h"
#include "picklist/title_key.h"

namespace velmora::picklist_detail {

// One insertion not yet laid out: its record in the load's text blocks, an
// 8-byte header followed by the text. Its node is made when the bucket is
// laid out, so the nodes of a laid-out list follow one another in memory in
// list order.
struct EntryHeader {
  int32_t value;
  uint8_t textLength;
  uint8_t tableEntry;  // 1 + the TitleKeyTable entry that made the key, or 0
  uint8_t keyLength;   // the cut key's length, at most 255
  bool behindFront;    // right behind its run's front, else in front of it
};
static_assert(sizeof(EntryHeader) == 8);

inline const char* TextOf(const EntryHeader* h) { return reinterpret_cast<const char*>(h + 1); }

// What is sorted: eight bytes of an entry's cut key, big-endian and zero past
// the key's end, from a depth the sort keeps track of (the first eight until
// the sort begins), and the entry's record: 16 bytes, so the sort moves
// little. Keys that tie on their eight bytes are refilled from the records.
// Equal keys keep their insertion order because every step of the sort is
// stable. Records are aligned to their header, so the lowest bit of `record`
// is free: once sorted, it says that the key equals the one before it.
struct SortItem {
  uint64_t chunk;
  uintptr_t record;
};
static_assert(sizeof(SortItem) == 16);
constexpr size_t kChunkBytes = sizeof(uint64_t);
constexpr uintptr_t kSameAsPrevious = 1;

inline const EntryHeader* HeaderOf(const SortItem& item) {
  return reinterpret_cast<const EntryHeader*>(item.record & ~kSameAsPrevious);
}
inline void MarkSame(SortItem& item, bool same) {
  item.record = (item.record & ~kSameAsPrevious) | static_cast<uintptr_t>(same);
}

// The radix sort's tallies of byte values, all zero between its steps.
struct Tallies {
  uint32_t even[256] = {};
  uint32_t odd[256] = {};
};

// Each text in a block is followed by at least this many bytes of the block
// (see RestWord).
constexpr size_t kTextSlack = kChunkBytes;

// For each value of EntryHeader::tableEntry, the length of the table's
// words that begin the key and of the prefix of the text they replace.
constexpr auto kWordsLength = [] {
  std::array<uint8_t, TitleKeyTable.size() + 1> lengths{};
  for (size_t e = 0; e < TitleKeyTable.size(); ++e)
    lengths[e + 1] = static_cast<uint8_t>(TitleKeyTable[e].words.size());
  return lengths;
}();
constexpr auto kPrefixLength = [] {
  std::array<uint8_t, TitleKeyTable.size() + 1> lengths{};
  for (size_t e = 0; e < TitleKeyTable.size(); ++e)
    lengths[e + 1] = static_cast<uint8_t>(TitleKeyTable[e].prefix.size());
  return lengths;
}();

// The table's words, zero-padded, so that the eight bytes from any place
// inside them are one load.
constexpr size_t kPaddedWords = 32;
constexpr auto kWordsPadded = [] {
  std::array<std::array<char, kPaddedWords>, TitleKeyTable.size() + 1> padded{};
  for (size_t e = 0; e < TitleKeyTable.size(); ++e) {
    const std::string_view words = TitleKeyTable[e].words;
    for (size_t i = 0; i < words.size(); ++i) padded[e + 1][i] = words[i];
  }
  return padded;
}();
static_assert(std::ranges::all_of(TitleKeyTable, [](const TitleKeyEntry& entry) {
  return entry.words.size() + kChunkBytes <= kPaddedWords;
}));

// Bytes from..from+8 of the key behind the table's words, which goes on as
// the text does, in memory order and zero past the key's end. A stored text
// is followed by at least eight bytes of its block, so this is one load and
// a mask.
inline uint64_t RestWord(const EntryHeader& e, size_t from) {
  const size_t restLength = e.keyLength - kWordsLength[e.tableEntry];
  if (from >= restLength) return 0;
  const char* rest = TextOf(&e) + kPrefixLength[e.tableEntry];
  if constexpr (std::endian::native != std::endian::little) return LoadPadded({rest, restLength}, from);
  uint64_t word = LoadWord(rest + from);
  if (restLength - from < kChunkBytes) word &= (uint64_t{1} << (8 * (restLength - from))) - 1;
  return word;
}

// Key bytes at..at+8 of an entry as a big-endian word, zero past the key's
// end; upper-cased in title mode (the table's words are upper-case already).
inline uint64_t ChunkAt(const EntryHeader& e, bool titleMode, size_t at) {
  // A cut key is never shorter than the words, which are far below the cut.
  const size_t words = kWordsLength[e.tableEntry];
  uint64_t word;
  if (at >= words) {
    word = RestWord(e, at - words);
  } else if constexpr (std::endian::native == std::endian::little) {
    word = LoadWord(kWordsPadded[e.tableEntry].data() + at);
    const size_t inWords = words - at;
    if (inWords < kChunkBytes) word |= RestWord(e, 0) << (8 * inWords);
  } else {
    word = LoadWord(kWordsPadded[e.tableEntry].data() + at);
    const size_t inWords = words - at;
    if (inWords < kChunkBytes) word |= RestWord(e, 0) >> (8 * inWords);
  }
  return BigEndian(titleMode ? FoldCaseWord(word) : word);
}

// The first chunk of a new entry's key, made from the text it was given: the
// stored copy has just been written in pieces, and loading a word of it back
// would wait for them. head is the text's first eight bytes in memory order,
// zero past its end; parts is its title key in title mode, null in raw mode.
inline uint64_t FirstChunk(uint64_t head, const TitleKeyParts* parts, size_t keyLength) {
  uint64_t word = head;
  if (parts != nullptr && parts->tableEntry != 0) {
    const size_t words = parts->words.size();
    word = LoadWord(kWordsPadded[parts->tableEntry].data());
    if (words < kChunkBytes) {
      const uint64_t rest = LoadPadded(parts->rest.substr(0, keyLength - words), 0);
      word |= std::endian::native == std::endian::little ? rest << (8 * words) : rest >> (8 * words);
    }
  }
  return BigEndian(parts != nullptr ? FoldCaseWord(word) : word);
}

// Orders two entries whose cut keys agree before byte `at`.
int CompareFrom(const EntryHeader& a, const EntryHeader& b, bool titleMode, size_t at);

// Orders two items whose chunks hold their key bytes from `depth` on.
inline int CompareItems(const SortItem& a, const SortItem& b, size_t depth, bool titleMode) {
  if (a.chunk != b.chunk) return a.chunk < b.chunk ? -1 : 1;
  return CompareFrom(*HeaderOf(a), *HeaderOf(b), titleMode, depth + kChunkBytes);
}

// Sorts a bucket's items[0..n) by their entries' cut keys, keeping the order
// of equal keys, and marks each item whose key equals the one before; tmp
// holds n items. In title mode the keys are upper-cased.
void SortBucket(SortItem* items, SortItem* tmp, size_t n, bool titleMode, Tallies& tallies);

}  // namespace velmora::picklist_detail
