// The description search: a straight scan of the shows from Start on, each
// description decoded and folded to upper case in one pass into a reused
// buffer, then searched for the folded pattern.
//
// The text searched is exactly what ReadDescription gives before its 0, with
// the same bounds for damaged descriptions (see text_decoding.cpp). An empty
// pattern finds nothing.
#include "store/description_search.h"

#include <algorithm>
#include <cstring>

#include "store/description_decoder.h"
#include "store/readers.h"
#include "store/text_decoding.h"

namespace velmora {
namespace {

// Whether the pattern occurs in text[0..n).
bool Contains(const uint8_t* text, size_t n, const uint8_t* pattern, size_t m) {
  if (m > n) return false;
  const uint8_t first = pattern[0];
  const uint8_t* p = text;
  const uint8_t* last = text + (n - m);  // the last start the pattern fits at
  while (p <= last) {
    p = static_cast<const uint8_t*>(std::memchr(p, first, static_cast<size_t>(last - p) + 1));
    if (p == nullptr) return false;
    if (std::memcmp(p + 1, pattern + 1, m - 1) == 0) return true;
    ++p;
  }
  return false;
}

}  // namespace

int32_t SearchDescriptions(DataFiles& files, std::string_view pattern, int32_t start) {
  const int64_t shows = std::min<int64_t>(files.shows.Records(), 65536);
  if (start < 0 || start >= shows) return -1;
  if (pattern.empty()) return -1;
  const std::string folded = UpperCase(pattern);
  const auto* p = reinterpret_cast<const uint8_t*>(folded.data());
  DescriptionBuffer buffer;
  ShowRecord record;
  for (int64_t s = start; s < shows; ++s) {
    ReadShow(files, static_cast<uint16_t>(s), record);
    size_t n = store_detail::DecodeDescription(files.descriptions, record.DescStart, buffer.data(),
                                               buffer.size(), store_detail::Folding::kUpperCase,
                                               true);
    if (Contains(buffer.data(), n, p, folded.size())) return static_cast<int32_t>(s);
  }
  return -1;
}

}  // namespace velmora
