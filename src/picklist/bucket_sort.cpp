// The bucket sort: a radix sort by the bytes of each item's chunk, chunks
// refilled from the records once their bytes are used up, small ranges by
// insertion.
#include "picklist/bucket_sort.h"

#include <algorithm>
#include <bit>

namespace velmora::picklist_detail {

int CompareFrom(const EntryHeader& a, const EntryHeader& b, bool titleMode, size_t at) {
  const size_t end = std::max(a.keyLength, b.keyLength);
  for (; at < end; at += kChunkBytes) {
    const uint64_t x = ChunkAt(a, titleMode, at);
    const uint64_t y = ChunkAt(b, titleMode, at);
    if (x != y) return x < y ? -1 : 1;
  }
  return (a.keyLength > b.keyLength) - (a.keyLength < b.keyLength);
}

namespace {

// Up to this many entries a range is sorted by comparisons.
constexpr size_t kInsertionMax = 16;

// Sorts a[0..n) into out[0..n), which may be a itself, and marks the items
// whose key equals the one before; the chunks hold the key bytes from `depth`
// on. An item is compared with each one it passes and with the one it stops
// behind, and is smaller than the one it stops in front of.
void InsertionSort(const SortItem* a, SortItem* out, size_t n, size_t depth, bool titleMode) {
  for (size_t i = 0; i < n; ++i) {
    SortItem item = a[i];
    size_t j = i;
    int order = 1;
    while (j > 0 && (order = CompareItems(item, out[j - 1], depth, titleMode)) < 0) {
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
void SortByLength(SortItem* a, SortItem* out, size_t n) {
  auto length = [](const SortItem& s) { return HeaderOf(s)->keyLength; };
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
// distribution stable, chunks refilled from the records when their bytes are
// used up; small ranges by comparisons. The sorted items end in `out`, which
// is a or tmp; both hold n items.
void RadixSort(SortItem* a, SortItem* tmp, SortItem* out, size_t n, size_t depth, size_t byte,
               bool titleMode, Tallies& tallies) {
  uint32_t* count = tallies.even;
  size_t low = 0;
  size_t high = 0;
  for (;;) {
    if (n <= kInsertionMax) {
      InsertionSort(a, out, n, depth, titleMode);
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
        uint32_t* odd = tallies.odd;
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
    constexpr size_t kAhead = 16;  // the records lie all over the blocks
    for (size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) __builtin_prefetch(HeaderOf(a[i + kAhead]));
      const EntryHeader& e = *HeaderOf(a[i]);
      longest = std::max<size_t>(longest, e.keyLength);
      a[i].chunk = ChunkAt(e, titleMode, depth);
    }
    if (longest <= depth) {
      SortByLength(a, out, n);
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
      RadixSort(tmp + start, a + start, out + start, c, depth, byte + 1, titleMode, tallies);
    }
    start += c;
  }
}

}  // namespace

void SortBucket(SortItem* items, SortItem* tmp, size_t n, bool titleMode, Tallies& tallies) {
  RadixSort(items, tmp, items, n, 0, 0, titleMode, tallies);
}

}  // namespace velmora::picklist_detail
