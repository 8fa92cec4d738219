// SPDX-License-Identifier: MIT
// Writes a catalogue at the limits of the format for the search benchmark:
// 16,383 shows whose 3-letter titles fill TITLES.DAT up to its 16-bit
// positions, each with a description of four 16-byte records, so that
// DESCPT.DAT holds 65,532 records (1 MB) and the last DescStart is near
// 65,535. Also writes the descriptions as plain text, one a line.
//
//   make_big_catalogue DIR TEXT_FILE
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/encode/text_encoding.h"
#include "write_catalogue.h"

namespace {

constexpr size_t kShows = 16383;
constexpr size_t kCodesPerDescription = 63;  // four records with the terminating 0

// Words of ordinary description prose, many of them in the word dictionary.
const std::vector<std::string> kWords = {
    "the",     "alien",  "space",    "ship",     "crew",     "planet", "scientist", "monster",
    "giant",   "future", "century",  "people",   "human",    "Earth",  "robot",     "city",
    "lost",    "moon",   "signal",   "invasion", "creature", "island", "secret",    "doctor",
    "army",    "star",   "machine",  "time",     "travel",   "war",    "sea",       "desert",
    "from",    "with",   "when",     "their",    "there",    "after",  "and",       "is",
    "of",      "to",     "in",       "a",        "who",      "must",   "save",      "find",
    "returns", "escape", "discover", "strange",  "young",    "old",    "town",      "night",
};

// A small deterministic generator, so that every run writes the same files.
uint32_t Next(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// A sentence of random words, as long as fits in the codes of four records.
std::string Description(uint32_t& state, const velmora::TextCompressor& compressor) {
  std::string text;
  for (;;) {
    std::string word = kWords[Next(state) % kWords.size()];
    std::string longer = text.empty() ? word : text.substr(0, text.size() - 1) + " " + word;
    if (longer[0] >= 'a' && longer[0] <= 'z') longer[0] = static_cast<char>(longer[0] - 32);
    longer += ".";
    if (compressor.Description(longer).size() > kCodesPerDescription) return text;
    text = std::move(longer);
  }
}

std::string Title(size_t n) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr size_t kBase = sizeof kLetters - 1;
  std::string title(3, ' ');
  for (size_t i = 0; i < 3; ++i, n /= kBase) title[2 - i] = kLetters[n % kBase];
  return title;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_big_catalogue DIR TEXT_FILE\n");
    return 2;
  }
  velmora::CatalogueSpec spec;
  uint32_t state = 2463534242u;
  const velmora::TextCompressor compressor;
  std::ofstream text(argv[2], std::ios::binary | std::ios::trunc);
  for (size_t i = 0; i < kShows; ++i) {
    velmora::ShowSpec show;
    show.title = Title(i);
    show.year = static_cast<uint16_t>(1950 + i % 70);
    show.genre = static_cast<uint8_t>(i % 18);
    show.rating = static_cast<uint8_t>(i % 12);
    show.description = Description(state, compressor);
    text << show.description << '\n';
    spec.shows.push_back(std::move(show));
  }
  text.close();
  if (!text) {
    std::fprintf(stderr, "make_big_catalogue: cannot write %s\n", argv[2]);
    return 1;
  }
  velmora::CatalogueImage image;
  if (!velmora::bench::BuildAndWrite(spec, argv[1], "make_big_catalogue", image)) return 1;
  std::printf("%zu shows, %zu bytes of descriptions stored, last DescStart %zu\n", kShows,
              image.descriptions.size(), image.descriptions.size() / 16 - 4);
  return 0;
}
