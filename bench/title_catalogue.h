// SPDX-License-Identifier: MIT
// Generated catalogues for the title list's benchmarks: titles like a film
// catalogue's, the same on every run, at a multiple of the demo catalogue's
// size or at the format's limits (TITLES.DAT filled up to the show records'
// 16-bit positions, and unlinked titles behind: 45,590 titles).
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "store/records.h"
#include "tools/encode/catalogue_builder.h"

namespace velmora::bench {

inline constexpr int64_t kTitleLimitScale = 0;  // the catalogue at the format's limits

// Words of two to four syllables, the same on every run.
inline const std::vector<std::string>& Words() {
  static const std::vector<std::string> words = [] {
    static const char* const syllables[] = {"ka",  "lo",  "mi",  "ter", "zan", "or",  "vex", "ul",
                                            "rin", "tha", "sto", "gor", "ne",  "pha", "qui", "dro",
                                            "as",  "bel", "cy",  "mon", "tra", "ix"};
    std::mt19937 rng(42);
    std::uniform_int_distribution<size_t> syllable(0, std::size(syllables) - 1);
    std::vector<std::string> out;
    for (int i = 0; i < 600; ++i) {
      std::string word;
      for (int n = 2 + static_cast<int>(rng() % 3); n > 0; --n) word += syllables[syllable(rng)];
      word[0] = static_cast<char>(word[0] - 'a' + 'A');
      out.push_back(word);
    }
    return out;
  }();
  return words;
}

// Titles like a film catalogue's: many begin with "The", some with numbers
// from the key table, some repeat (remakes), a few are long.
inline std::string MakeTitle(std::mt19937& rng, std::vector<std::string>& made) {
  static const char* const starts[] = {"The ", "", "", "", "2001 ", "19", "20", "3 ", "A ", "7 "};
  if (!made.empty() && rng() % 40 == 0) return made[rng() % made.size()];  // a remake
  const auto& words = Words();
  std::uniform_int_distribution<size_t> word(0, words.size() - 1);
  std::uniform_int_distribution<size_t> start(0, std::size(starts) - 1);
  std::uniform_int_distribution<int> length(1, 4);
  std::string title = starts[start(rng)];
  for (int n = length(rng); n > 0; --n) {
    title += words[word(rng)];
    if (n > 1) title += ' ';
  }
  if (rng() % 50 == 0) title += " - " + std::string(150, 'x');  // past the 128-character key
  title.resize(std::min(title.size(), kMaxTextLength));
  made.push_back(title);
  return title;
}

// A catalogue of `scale` times `demoShows` shows, or at the format's limits
// for kTitleLimitScale. Titles go to shows while the show records can
// address them, and behind them as unlinked titles; the title list reads
// them all the same. Each `variant` is another catalogue of the same shape,
// the same on every run.
inline CatalogueSpec MakeTitleSpec(int64_t scale, int64_t demoShows, unsigned variant = 0) {
  std::mt19937 rng(static_cast<unsigned>(scale + 7) + 7919u * variant);
  CatalogueSpec spec;
  std::vector<std::string> made;
  size_t bytes = 2;
  auto add = [&](std::string title) {
    if (bytes + 2 * (title.size() + 1) + 256 >= 65535) {
      spec.unlinkedTitles.push_back(std::move(title));
      return;
    }
    bytes += title.size() + 1;
    ShowSpec show;
    show.title = std::move(title);
    if (rng() % 4 == 0) {
      show.altTitles.push_back(MakeTitle(rng, made));
      bytes += show.altTitles.back().size() + 1;
    }
    show.year = static_cast<uint16_t>(1900 + rng() % 120);
    show.description = "A film.";
    spec.shows.push_back(std::move(show));
  };
  if (scale != kTitleLimitScale) {
    for (int64_t i = 0; i < scale * demoShows; ++i) add(MakeTitle(rng, made));
  } else {
    // Short titles up to the 16-bit positions, then long unlinked ones.
    while (bytes < 60000) add(MakeTitle(rng, made).substr(0, 6));
    for (int i = 0; i < 40000; ++i) spec.unlinkedTitles.push_back(MakeTitle(rng, made));
  }
  return spec;
}

}  // namespace velmora::bench
