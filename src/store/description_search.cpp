// SPDX-License-Identifier: MIT
// The description search: a straight scan of the shows from Start on.
//
// Each description is matched while it is decoded: a string-matching
// automaton of the folded pattern is stepped once per stored byte, by the
// whole expansion of that byte (a word code moves it over every letter of its
// word at once). A description that would decode to more than the 2999 bytes
// a description buffer keeps is decoded into the buffer instead and searched
// there, so the text searched is always exactly what ReadDescription gives
// before its 0 (see text_decoding.cpp for damaged descriptions).
//
// A DescriptionSearch builds the automaton once: the browser's search asks
// for the same pattern once per show found. An empty pattern finds nothing.
#include "store/description_search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "store/description_decoder.h"
#include "store/little_endian.h"
#include "store/records.h"
#include "store/text_decoding.h"

namespace velmora {
namespace {

constexpr int64_t kFirstShowWindow = 8;
constexpr int64_t kShowWindow = 256;
constexpr size_t kMaxAutomatonPattern = 255;  // states fit in a byte
constexpr size_t kLongestText = kDescriptionBufferSize - 1;

// Whether the pattern p[0..m) occurs in text[0..n); m is at least 1.
bool Contains(const uint8_t* text, size_t n, const uint8_t* p, size_t m) {
  if (m > n) return false;
  const uint8_t first = p[0];
  const uint8_t last = p[m - 1];
  for (size_t i = 0, end = n - m; i <= end; ++i) {
    if (text[i] == first && text[i + m - 1] == last && std::memcmp(text + i, p, m) == 0)
      return true;
  }
  return false;
}

}  // namespace

// The automaton of a folded pattern of m bytes, 1 to kMaxAutomatonPattern:
// state k means that the last k text bytes are the first k of the pattern;
// state m means found, and stays. Stepped by decoded description bytes 1 to
// 255.
class DescriptionSearch::Matcher {
 public:
  explicit Matcher(const std::string& folded) {
    const size_t m = folded.size();
    found_ = static_cast<uint8_t>(m);
    // Byte automaton by the usual construction from the borders of the pattern.
    std::vector<uint8_t> dfa((m + 1) * 256, 0);
    const auto* p = reinterpret_cast<const uint8_t*>(folded.data());
    dfa[p[0]] = 1;
    for (size_t s = 1, border = 0; s <= m; ++s) {
      uint8_t* row = &dfa[s * 256];
      if (s == m) {
        std::fill(row, row + 256, found_);
        break;
      }
      std::memcpy(row, &dfa[border * 256], 256);
      row[p[s]] = static_cast<uint8_t>(s + 1);
      border = dfa[border * 256 + p[s]];
    }
    // Code automaton: each decoded byte moves the state over its expansion.
    next_.assign((m + 1) * 256, 0);
    for (int d = 1; d < 256; ++d) {
      std::string_view text =
          store_detail::ExpansionOf(static_cast<uint8_t>(d), store_detail::Folding::kUpperCase);
      length_[static_cast<size_t>(d)] = static_cast<uint8_t>(text.size());
      for (size_t s = 0; s <= m; ++s) {
        size_t state = s;
        for (char c : text) state = dfa[state * 256 + static_cast<uint8_t>(c)];
        next_[s * 256 + static_cast<size_t>(d)] = static_cast<uint8_t>(state);
      }
    }
  }

  enum class Outcome { kFound, kNotFound, kTooLong };

  // Matches the description starting at `record` while decoding it.
  Outcome Match(store_detail::DescriptionRecords& records, int64_t record) const {
    const int64_t count = records.Count();
    const uint8_t* next = next_.data();
    size_t state = 0;
    size_t n = 0;
    for (int64_t r = record; r < count; ++r) {
      const uint8_t* stored = records.Record(r);
      bool ended = false;
      for (int i = 0; i < kDescRecordSize; ++i) {
        const uint8_t d = static_cast<uint8_t>(stored[i] ^ DescriptionKey(i));
        if (d == 0) {
          ended = true;
          break;
        }
        state = next[state * 256 + d];
        n += length_[d];
      }
      if (n > kLongestText) return Outcome::kTooLong;
      if (state == found_) return Outcome::kFound;
      if (ended) return Outcome::kNotFound;
    }
    return Outcome::kNotFound;  // ran to the end of the file without its 0
  }

 private:
  uint8_t found_ = 0;
  std::vector<uint8_t> next_;
  std::array<uint8_t, 256> length_{};
};

DescriptionSearch::DescriptionSearch(std::string_view pattern) : folded_(UpperCase(pattern)) {
  if (!folded_.empty() && folded_.size() <= kMaxAutomatonPattern)
    matcher_ = std::make_unique<const Matcher>(folded_);
}

DescriptionSearch::~DescriptionSearch() = default;

int32_t DescriptionSearch::FindFrom(DataFiles& files, int32_t start) const {
  const int64_t shows = std::min(files.shows.Records(), kMaxShows);
  if (start < 0 || start >= shows) return -1;
  if (folded_.empty()) return -1;
  const auto* p = reinterpret_cast<const uint8_t*>(folded_.data());
  const size_t m = folded_.size();
  // No text is longer than the buffer keeps. (Nor does any hold a 0, so a
  // pattern with a 0 finds nothing either way.)
  if (m > kLongestText) return -1;

  store_detail::DescriptionRecords descriptions(files.descriptions);
  DescriptionBuffer buffer;
  // Whether show record `show` has a description holding the pattern.
  auto matches = [&](const uint8_t* show) {
    const uint16_t descStart = ReadLE16(show + kDescStartAt);
    if (descStart >= descriptions.Count()) return false;
    if (matcher_ != nullptr) {
      Matcher::Outcome outcome = matcher_->Match(descriptions, descStart);
      if (outcome != Matcher::Outcome::kTooLong) return outcome == Matcher::Outcome::kFound;
    }
    size_t n = store_detail::DecodeDescription(descriptions, descStart, buffer.data(),
                                               buffer.size(), store_detail::Folding::kUpperCase,
                                               store_detail::StopAt::kEndOfText);
    return Contains(buffer.data(), n, p, m);
  };

  // The show records are read a window at a time, small first.
  uint8_t window[kShowWindow * kShowRecordSize];
  int64_t windowSize = kFirstShowWindow;
  for (int64_t first = start, count = 0; first < shows; first += count) {
    count = store_detail::WindowCount(first, kShowRecordSize, std::min(windowSize, shows - first));
    windowSize = std::min(windowSize * 2, kShowWindow);
    const size_t bytes = static_cast<size_t>(count) * kShowRecordSize;
    const size_t got = files.shows.file.ReadAt(first * kShowRecordSize, window, bytes);
    std::memset(window + got, 0, bytes - got);  // a file that shrank reads as zeros
    for (int64_t k = 0; k < count; ++k) {
      if (matches(window + k * kShowRecordSize)) {
        files.shows.pos = (first + k + 1) * kShowRecordSize;
        return static_cast<int32_t>(first + k);
      }
    }
    files.shows.pos = (first + count) * kShowRecordSize;
  }
  return -1;
}

int32_t SearchDescriptions(DataFiles& files, std::string_view pattern, int32_t start) {
  return DescriptionSearch(pattern).FindFrom(files, start);
}

}  // namespace velmora
