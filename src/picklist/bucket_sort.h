// The sort of a bucket's pending entries: the entries, the 16-byte items that
// are sorted, and the radix sort that orders them by their cut keys: byte by
// byte, chunks refilled from the entries and their texts once their bytes are
// used up, small ranges by insertion. Used by the pick list alone.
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

// One insertion not yet laid out. Its text lies in the load's text blocks;
// its node is made when the bucket is laid out, so the nodes of a laid-out
// list follow one another in memory in list order. The bucket's entries are
// kept in insertion order, one array the sort reads from instead of the
// texts spread over the blocks.
struct PendingEntry {
  const char* text;
  int32_t value;
  uint8_t textLength;
  uint8_t tableEntry;  // 1 + the TitleKeyTable entry that made the key, or 0
  uint8_t keyLength;   // the cut key's length, at most 255
  bool behindFront;    // right behind its run's front, else in front of it
  uint64_t first;      // the cut key's first eight bytes as a chunk (see SortItem)
  uint64_t second;     // and the next eight
};
static_assert(sizeof(PendingEntry) == 32);

// What is sorted: eight bytes of an entry's cut key, big-endian and zero past
// the key's end, from a depth the sort keeps track of (the first eight until
// the sort begins), and the entry's place among the bucket's pending entries:
// 16 bytes, so the sort moves little. Keys that tie on their eight bytes are
// refilled from the entries (the second eight bytes) or their texts. Equal
// keys keep their insertion order because every step of the sort is stable.
// Once sorted, `same` says that the key equals the one before.
struct SortItem {
  uint64_t chunk;
  uint32_t entry;
  uint32_t same;
};
static_assert(sizeof(SortItem) == 16);
constexpr size_t kChunkBytes = sizeof(uint64_t);

inline void MarkSame(SortItem& item, bool same) { item.same = same; }

// The radix sort's tallies of byte values, all zero between its steps.
struct Tallies {
  uint32_t even[256] = {};
  uint32_t odd[256] = {};
};

// For the pick list alone: the file that includes these has its own copies
// of the functions, so the compiler sees every call of them.
namespace {

// Each text in a block is followed by at least this many bytes of the block
// (see RestWord).
constexpr size_t kTextSlack = kChunkBytes;

// For each value of PendingEntry::tableEntry, the length of the table's
// words that begin the key and of the prefix of the text they replace.
struct TableLengths {
  uint8_t words = 0;
  uint8_t prefix = 0;
};
constexpr auto kTableLengths = [] {
  std::array<TableLengths, TitleKeyTable.size() + 1> lengths{};
  for (size_t e = 0; e < TitleKeyTable.size(); ++e) {
    lengths[e + 1] = {static_cast<uint8_t>(TitleKeyTable[e].words.size()),
                      static_cast<uint8_t>(TitleKeyTable[e].prefix.size())};
  }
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
inline uint64_t RestWord(const PendingEntry& e, size_t from) {
  const size_t restLength = e.keyLength - kTableLengths[e.tableEntry].words;
  if (from >= restLength) return 0;
  const char* rest = e.text + kTableLengths[e.tableEntry].prefix;
  if constexpr (std::endian::native != std::endian::little) return LoadPadded({rest, restLength}, from);
  uint64_t word = LoadWord(rest + from);
  if (restLength - from < kChunkBytes) word &= (uint64_t{1} << (8 * (restLength - from))) - 1;
  return word;
}

// A word in memory order moved behind the first n bytes of another (n < 8).
inline uint64_t Behind(uint64_t word, size_t n) {
  return std::endian::native == std::endian::little ? word << (8 * n) : word >> (8 * n);
}

// Key bytes at..at+8, in memory order and zero past the key's end, of a key
// made of the words of a table entry (none for 0) and a rest behind them;
// restWord(from) gives the rest's bytes from..from+8 the same way.
template <typename RestWordFrom>
inline uint64_t KeyWord(uint8_t tableEntry, size_t at, RestWordFrom restWord) {
  const size_t words = kTableLengths[tableEntry].words;
  if (at >= words) return restWord(at - words);
  uint64_t word = LoadWord(kWordsPadded[tableEntry].data() + at);
  if (words - at < kChunkBytes) word |= Behind(restWord(0), words - at);
  return word;
}

// Key bytes at..at+8 of an entry as a big-endian word, zero past the key's
// end; upper-cased in title mode (the table's words are upper-case already).
inline uint64_t ChunkAt(const PendingEntry& e, bool titleMode, size_t at) {
  if (at == kChunkBytes) return e.second;
  // A cut key is never shorter than the words, which are far below the cut.
  const uint64_t word = KeyWord(e.tableEntry, at, [&e](size_t from) { return RestWord(e, from); });
  return BigEndian(titleMode ? FoldCaseWord(word) : word);
}

// Key bytes at..at+8 of a new entry whose key begins with the table's words
// (see NewChunks).
[[gnu::noinline]] uint64_t NewChunkBehindWords(const TitleKeyParts& parts, size_t keyLength,
                                               size_t at) {
  const std::string_view rest = parts.rest.substr(0, keyLength - parts.words.size());
  const uint64_t word =
      KeyWord(parts.tableEntry, at, [rest](size_t from) { return LoadPadded(rest, from); });
  return BigEndian(FoldCaseWord(word));
}

// A new entry's first two chunks, made from its text. head is the text's
// first eight bytes in memory order, zero past its end; parts is its title
// key in title mode, null in raw mode (where the key is the text).
struct FirstChunks {
  uint64_t first;
  uint64_t second;
};
inline FirstChunks NewChunks(std::string_view text, uint64_t head, const TitleKeyParts* parts,
                             size_t keyLength) {
  if (parts != nullptr && parts->tableEntry != 0) [[unlikely]]
    return {NewChunkBehindWords(*parts, keyLength, 0),
            NewChunkBehindWords(*parts, keyLength, kChunkBytes)};
  // The key is the text cut at keyLength, upper-cased in title mode.
  uint64_t next = 0;
  if (keyLength >= 2 * kChunkBytes) {
    next = LoadWord(text.data() + kChunkBytes);
  } else if (keyLength > kChunkBytes) {
    next = LoadPadded(text.substr(0, keyLength), kChunkBytes);
  }
  if (parts != nullptr) {
    head = FoldCaseWord(head);
    next = FoldCaseWord(next);
  }
  return {BigEndian(head), BigEndian(next)};
}

// What the sort reads besides its items: the bucket's entries, the mode and
// the tallies.
struct SortKeys {
  const PendingEntry* entries;
  bool titleMode;
  Tallies& tallies;

  const PendingEntry& Of(const SortItem& item) const { return entries[item.entry]; }
};

// Orders two entries whose cut keys agree before byte `at`.
int CompareFrom(const PendingEntry& a, const PendingEntry& b, bool titleMode, size_t at) {
  const size_t end = std::max(a.keyLength, b.keyLength);
  for (; at < end; at += kChunkBytes) {
    const uint64_t x = ChunkAt(a, titleMode, at);
    const uint64_t y = ChunkAt(b, titleMode, at);
    if (x != y) return x < y ? -1 : 1;
  }
  return (a.keyLength > b.keyLength) - (a.keyLength < b.keyLength);
}

// Orders two entries by their cut keys.
inline int CompareEntries(const PendingEntry& a, const PendingEntry& b, bool titleMode) {
  if (a.first != b.first) return a.first < b.first ? -1 : 1;
  return CompareFrom(a, b, titleMode, kChunkBytes);
}

// Orders two items whose chunks hold their key bytes from `depth` on.
inline int CompareItems(const SortItem& a, const SortItem& b, size_t depth, const SortKeys& keys) {
  if (a.chunk != b.chunk) return a.chunk < b.chunk ? -1 : 1;
  return CompareFrom(keys.Of(a), keys.Of(b), keys.titleMode, depth + kChunkBytes);
}

// Up to this many entries a range is sorted by comparisons.
constexpr size_t kInsertionMax = 16;

// Sorts a[0..n) into out[0..n), which may be a itself, and marks the items
// whose key equals the one before; the chunks hold the key bytes from `depth`
// on. An item is compared with each one it passes and with the one it stops
// behind, and is smaller than the one it stops in front of.
void InsertionSort(const SortItem* a, SortItem* out, size_t n, size_t depth, const SortKeys& keys) {
  for (size_t i = 0; i < n; ++i) {
    SortItem item = a[i];
    size_t j = i;
    int order = 1;
    while (j > 0 && (order = CompareItems(item, out[j - 1], depth, keys)) < 0) {
      out[j] = out[j - 1];
      --j;
    }
    MarkSame(item, j > 0 && order == 0);
    out[j] = item;
    if (j < i) MarkSame(out[j + 1], false);
  }
}

// Sorts a[0..n), whose keys agree through their whole length and are no
// longer than the chunks reached, by length, into out (a or another buffer).
void SortByLength(SortItem* a, SortItem* out, size_t n, const SortKeys& keys) {
  auto length = [&keys](const SortItem& s) { return keys.Of(s).keyLength; };
  // Mostly these are equal keys, of one length, already in order.
  bool sorted = true;
  for (size_t i = 1; i < n && sorted; ++i) sorted = length(a[i - 1]) <= length(a[i]);
  if (!sorted) {
    std::stable_sort(a, a + n, [&length](const SortItem& x, const SortItem& y) {
      return length(x) < length(y);
    });
  }
  for (size_t i = 0; i < n; ++i) MarkSame(a[i], i > 0 && length(a[i]) == length(a[i - 1]));
  if (out != a) std::copy_n(a, n, out);
}

// Sorts a[0..n), whose keys agree before byte `byte` of their chunks (which
// hold the key bytes from `depth` on), and marks the items whose key equals
// the one before: byte by byte from the front while a range is large, each
// distribution stable, chunks refilled from the entries when their bytes are
// used up; small ranges by comparisons. The sorted items end in `out`, which
// is a or tmp; both hold n items.
void RadixSort(SortItem* a, SortItem* tmp, SortItem* out, size_t n, size_t depth, size_t byte,
               const SortKeys& keys) {
  uint32_t* count = keys.tallies.even;
  size_t low = 0;
  size_t high = 0;
  for (;;) {
    if (n <= kInsertionMax) {
      InsertionSort(a, out, n, depth, keys);
      return;
    }
    if (byte < kChunkBytes) {
      // The chunks agree before `byte`, so the smallest and the largest
      // differ first where any two do, and hold the least and the greatest
      // byte value there.
      uint64_t smallest = a[0].chunk;
      uint64_t largest = a[0].chunk;
      for (size_t i = 1; i < n; ++i) {
        smallest = std::min(smallest, a[i].chunk);
        largest = std::max(largest, a[i].chunk);
      }
      if (smallest != largest) {
        byte = static_cast<size_t>(std::countl_zero(smallest ^ largest)) / 8;
        const unsigned shift = 56 - 8 * static_cast<unsigned>(byte);
        auto digit = [shift](const SortItem& item) {
          return static_cast<size_t>((item.chunk >> shift) & 0xFF);
        };
        low = static_cast<size_t>((smallest >> shift) & 0xFF);
        high = static_cast<size_t>((largest >> shift) & 0xFF);
        // Two tallies, so that a run of one byte value does not wait on one
        // counter.
        uint32_t* odd = keys.tallies.odd;
        size_t i = 0;
        for (; i + 1 < n; i += 2) {
          ++count[digit(a[i])];
          ++odd[digit(a[i + 1])];
        }
        if (i < n) ++count[digit(a[i])];
        for (size_t v = low; v <= high; ++v) {
          count[v] += odd[v];
          odd[v] = 0;
        }
        break;
      }
    }
    // The chunks agree: the next key bytes are loaded, unless every key ends
    // before them, when only the lengths are left to order by.
    depth += kChunkBytes;
    byte = 0;
    size_t longest = 0;
    constexpr size_t kAhead = 16;  // the entries are read out of order
    // Past the entries' own sixteen bytes the texts are read too: each one is
    // fetched once its entry, fetched earlier, has come.
    const bool fromTexts = depth > kChunkBytes;
    for (size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) __builtin_prefetch(&keys.Of(a[i + kAhead]));
      if (fromTexts && i + kAhead / 2 < n) __builtin_prefetch(keys.Of(a[i + kAhead / 2]).text + depth);
      const PendingEntry& e = keys.Of(a[i]);
      longest = std::max<size_t>(longest, e.keyLength);
      a[i].chunk = ChunkAt(e, keys.titleMode, depth);
    }
    if (longest <= depth) {
      SortByLength(a, out, n, keys);
      return;
    }
  }
  const unsigned shift = 56 - 8 * static_cast<unsigned>(byte);
  // Where each value's range starts; the tallies are zero again for the
  // ranges' own sorts.
  uint32_t next[256];
  uint32_t sum = 0;
  for (size_t v = low; v <= high; ++v) {
    next[v] = sum;
    sum += count[v];
    count[v] = 0;
  }
  for (size_t i = 0; i < n; ++i) tmp[next[(a[i].chunk >> shift) & 0xFF]++] = a[i];
  // The ranges now lie in tmp, each ending where its next place stopped;
  // each is sorted on from there into out. The first item of each differs
  // from the items before it.
  size_t start = 0;
  for (size_t v = low; v <= high; ++v) {
    const size_t c = next[v] - start;
    if (c == 1) {
      MarkSame(tmp[start], false);
      if (out != tmp) out[start] = tmp[start];
    } else if (c > 1) {
      RadixSort(tmp + start, a + start, out + start, c, depth, byte + 1, keys);
    }
    start += c;
  }
}

// Sorts a bucket's items[0..n) by their entries' cut keys, keeping the order
// of equal keys, and marks each item whose key equals the one before; tmp
// holds n items. In title mode the keys are upper-cased.
void SortBucket(SortItem* items, SortItem* tmp, size_t n, const SortKeys& keys) {
  RadixSort(items, tmp, items, n, 0, 0, keys);
}

}  // namespace
}  // namespace velmora::picklist_detail
