// SPDX-License-Identifier: MIT
// The sort of a bucket's entries by their keys: records of eight key bytes
// at a time, sorted in place by those bytes and then, where they agree, by
// the next eight.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picklist/sort_key.h"

namespace velmora::pick_detail {

// A staged entry in the sort: eight bytes of its key from the depth sorted
// at, and how many of the key's bytes are left from there (9 for more than
// eight), so that a key goes before its own longer keys; above them, the
// depth, the same for all the records sorted together. Once sorted, two
// records next to each other can hold equal keys only when all of these are
// equal and the keys end in the digit.
struct Record {
  uint64_t digit;
  uint32_t ref;
  uint32_t left;

  bool MaybeSameKey(const Record& other) const {
    return digit == other.digit && left == other.left && (left & 0xFF) <= 8;
  }
};
static_assert(sizeof(Record) == 16);

// How many records ahead the entries are asked for.
constexpr ptrdiff_t kAhead = 16;

inline void SetDigit(Record& r, const Key& key, size_t depth) {
  r.digit = key.Digit(depth);
  r.left = static_cast<uint32_t>(depth << 8 | std::min<size_t>(key.length - depth, 9));
}

// Sorts records by digit, left and ref, whose digits agree before byte
// `byte` of them.
void SortByDigit(Record* first, Record* last, int byte);

// Sorts records whose keys agree before `depth` by their keys, equal keys in
// the order they came (by ref). `keys` gives an entry's key by its ref
// (KeyAt) and is asked for it ahead (Prefetch).
template <typename Keys>
void SortRecords(const Keys& keys, Record* first, Record* last, size_t depth) {
  SortByDigit(first, last, 0);
  for (Record* run = first; run != last;) {
    Record* end = run + 1;
    while (end != last && end->digit == run->digit && end->left == run->left) ++end;
    if (end - run > 1 && (run->left & 0xFF) > 8) {
      for (Record* r = run; r != end; ++r) {
        if (end - r > kAhead) keys.Prefetch(r[kAhead].ref);
        SetDigit(*r, keys.KeyAt(r->ref), depth + 8);
      }
      SortRecords(keys, run, end, depth + 8);
    }
    run = end;
  }
}

}  // namespace velmora::pick_detail
