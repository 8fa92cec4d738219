// SPDX-License-Identifier: MIT
// The two built-in dictionaries: the name dictionary of first names and name
// fragments (codes 128 to 194) and the word dictionary of frequent words and
// word pieces (codes 128 to 240). Entries ending in a blank keep it: "the "
// and "the" are different codes.
#include "store/text_decoding.h"

namespace velmora {
namespace {

// Eight codes a line; the comment gives the first code of the line.
// clang-format off
constexpr std::string_view kNames[67] = {
    /* 128 */ "John", "Mary", "Catherine", "James", "George", ", ", "Tim", "Greg",
    /* 136 */ "athy", "Robert", "Smith", "Joan", "David", "Harry", "Douglas", "Susan",
    /* 144 */ "Barbara", "Patrick", "Larry", "Dick", "Lee", "Peter", "Steve", "William",
    /* 152 */ "Paul", "Edward", "Robin", "Jack", "Richard", "Bill", "Michael", "Jan",
    /* 160 */ "Jean", "Frank", "Will", "Lori", "Terry", "Roger", "Fred", "tony",
    /* 168 */ "Lisa", "Jeff", "Donald", "Don", "Christopher", "Eric", "Joel", "Dennis",
    /* 176 */ "Sandra", "Earl", "Scott", "Dolores", "Walter", "Chris", "Randy", "Wilson",
    /* 184 */ "Dave", "Mitchell", "Katherine", "Martin", "Steph", "Howard", "Sarah", "Jim",
    /* 192 */ "Kevin", "Alex", "Ann",
};
// clang-format on

// clang-format off
constexpr std::string_view kWords[113] = {
    /* 128 */ "the ", "their", "there", "alien", "space", "are ", "can", "what",
    /* 136 */ "not", "then", "than", "after", "from", "the", "effect", "sequel",
    /* 144 */ "try", "human", "monster", "century", "future", "giant", "planet", "ship",
    /* 152 */ "save", "people", "version", "Followed", "series", "scientist", "ed ", "est ",
    /* 160 */ "ice ", "ive ", "and ", "when", "with", "is ", "that", "on ",
    /* 168 */ "in ", "er ", "an ", "a ", "its", "her", "his", "are",
    /* 176 */ "who", "The ", "arth", "take", "ing", "to ", "of ", "come",
    /* 184 */ "for", "was", "but", "want", "him", "about", "movie", "film",
    /* 192 */ "scien", "must", "have", "any", "way", "use", "act", "off",
    /* 200 */ "get", "end", "could", "would", "will", "men", "end", "self",
    /* 208 */ "sive", "has", "A ", "or", "th", "er", "it", "est",
    /* 216 */ "le", "ee", "ist", "ss", "ea", "so", "as", "in",
    /* 224 */ "by", "be", "one", "no", "ice", "if", "ed", "eo",
    /* 232 */ "oo", "ill", "all", "ies", "you", "ire", "ive", "he",
    /* 240 */ "I ",
};
// clang-format on

constexpr std::array<NameExpansion, 256> MakeNameExpansions() {
  std::array<NameExpansion, 256> table{};
  for (int b = 0; b < 256; ++b) {
    NameExpansion& e = table[static_cast<size_t>(b)];
    if (b < kNameCodeFirst) {
      e.bytes[0] = static_cast<char>(b);
      e.length = 1;
    } else if (b <= kNameCodeLast) {
      const std::string_view entry = kNames[b - kNameCodeFirst];
      for (size_t i = 0; i < entry.size(); ++i) e.bytes[i] = entry[i];
      e.length = static_cast<uint8_t>(entry.size());
    }
  }
  return table;
}
constexpr std::array<NameExpansion, 256> kNameExpansions = MakeNameExpansions();
static_assert([] {
  for (std::string_view entry : kNames)
    if (entry.size() >= sizeof(NameExpansion{}.bytes)) return false;
  return true;
}());

}  // namespace

const std::array<NameExpansion, 256>& NameExpansions() { return kNameExpansions; }

std::string_view NameDictionary(int code) {
  if (code < kNameCodeFirst || code > kNameCodeLast) return {};
  return kNames[code - kNameCodeFirst];
}

std::string_view WordDictionary(int code) {
  if (code < kWordCodeFirst || code > kWordCodeLast) return {};
  return kWords[code - kWordCodeFirst];
}

}  // namespace velmora
