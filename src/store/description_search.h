// SPDX-License-Identifier: MIT
// The search of all descriptions for a text, ignoring ASCII case.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "store/data_files.h"

namespace velmora {

// A search for one pattern. It holds what it builds from the pattern, an
// automaton that matches while the descriptions are decoded, so that a caller
// that searches on from each show found builds it once.
class DescriptionSearch {
 public:
  explicit DescriptionSearch(std::string_view pattern);
  ~DescriptionSearch();
  DescriptionSearch(const DescriptionSearch&) = delete;
  DescriptionSearch& operator=(const DescriptionSearch&) = delete;

  // The smallest ShowNo s with start <= s < number of shows whose description
  // contains the pattern, or -1. An empty pattern finds nothing.
  int32_t FindFrom(DataFiles& files, int32_t start) const;

 private:
  class Matcher;
  std::string folded_;                      // the pattern, upper-cased
  std::unique_ptr<const Matcher> matcher_;  // none for a pattern the automaton cannot hold
};

// One search from `start`, as DescriptionSearch(pattern).FindFrom(files,
// start): the automaton is built for this call alone.
int32_t SearchDescriptions(DataFiles& files, std::string_view pattern, int32_t start);

}  // namespace velmora
