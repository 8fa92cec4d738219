// SPDX-License-Identifier: MIT
// Sorting records by their digits: in place, a byte at a time, and by
// comparing where few are left.
#include "picklist/key_sort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <tuple>
#include <utility>

namespace velmora::pick_detail {

namespace {

// Given as a type, so that the sort calls it inline.
struct DigitLess {
  bool operator()(const Record& a, const Record& b) const {
    return std::tie(a.digit, a.left, a.ref) < std::tie(b.digit, b.left, b.ref);
  }
};

constexpr ptrdiff_t kRadixFrom = 96;  // fewer records are sorted by comparing

// The first byte of the digit in which the records do not all agree; 8 when
// they agree in all of them.
int FirstDifferingByte(const Record* first, const Record* last) {
  uint64_t differ = 0;
  for (const Record* r = first + 1; r < last; ++r) differ |= r->digit ^ first->digit;
  return differ == 0 ? 8 : std::countl_zero(differ) / 8;
}

}  // namespace

// By the byte, the records of each of its values moved in place to their
// place (no memory beside them), then each value's records by the next byte;
// a few records are sorted by comparing.
void SortByDigit(Record* first, Record* last, int byte) {
  if (byte == 8) {
    // One digit: the keys that end in it go first, in order; those that go
    // on are put in order by their next digits.
    last = std::partition(first, last, [](const Record& r) { return (r.left & 0xFF) <= 8; });
  }
  if (last - first < kRadixFrom || byte == 8) {
    std::sort(first, last, DigitLess{});
    return;
  }
  // Bytes the records all agree on order nothing: on to the first that
  // differs, or straight to the end of the digit.
  byte = std::max(byte, FirstDifferingByte(first, last));
  if (byte == 8) {
    SortByDigit(first, last, 8);
    return;
  }
  const int shift = 56 - 8 * byte;
  auto valueOf = [shift](const Record& r) { return static_cast<size_t>(r.digit >> shift & 0xFF); };
  std::array<size_t, 256> count{};
  for (const Record* r = first; r != last; ++r) ++count[valueOf(*r)];
  std::array<Record*, 256> next{};  // where the next record of each value goes
  std::array<Record*, 256> end{};
  Record* at = first;
  for (size_t v = 0; v < 256; ++v) {
    next[v] = at;
    at += count[v];
    end[v] = at;
  }
  for (size_t v = 0; v < 256; ++v) {
    while (next[v] != end[v]) {
      const size_t w = valueOf(*next[v]);
      if (w == v)
        ++next[v];
      else
        std::swap(*next[v], *next[w]++);
    }
  }
  for (size_t v = 0; v < 256; ++v)
    if (count[v] > 1) SortByDigit(end[v] - count[v], end[v], byte + 1);
}

}  // namespace velmora::pick_detail
