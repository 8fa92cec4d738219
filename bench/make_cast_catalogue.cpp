// SPDX-License-Identifier: MIT
// Writes a catalogue of many films with large casts for the dump benchmark:
// FILMS films (at most 65,534, as many as the 16-bit title positions hold),
// each with a director and ten to fourteen actors drawn at random from a pool
// of three actors a film, so that the casts' names lie scattered over a
// STARS.DAT that grows with the films. Every film has the same shape at any
// size: an empty title, a one-record description, so that the dump's time
// can be compared per megabyte across sizes.
//
//   make_cast_catalogue DIR FILMS
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tools/encode/catalogue_builder.h"
#include "tools/encode/catalogue_writer.h"
#include "tools/encode/text_encoding.h"

namespace {

constexpr long kMostFilms = 65534;
constexpr size_t kActorsPerFilm = 3;
constexpr size_t kDirectors = 2000;
constexpr size_t kDescriptionCodes = 15;  // one record with the terminating 0

// Syllable words, the same on every run, for names.
std::vector<std::string> Words(std::mt19937& rng) {
  static const char* const kSyllables[] = {"ka",  "lo",  "mi",  "ter", "zan", "or",  "vex", "ul",
                                           "rin", "tha", "sto", "gor", "ne",  "pha", "qui", "dro",
                                           "as",  "bel", "cy",  "mon", "tra", "ix",  "en",  "wa"};
  std::vector<std::string> words;
  for (int i = 0; i < 700; ++i) {
    std::string word;
    for (int n = 2 + static_cast<int>(rng() % 3); n > 0; --n) word += kSyllables[rng() % 24];
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    words.push_back(word);
  }
  return words;
}

// `count` different names of a first and a last word.
std::vector<std::string> Names(std::mt19937& rng, const std::vector<std::string>& words,
                               size_t count) {
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i)
    names.push_back(words[(i * 7919 + rng() % 7) % words.size()] + " " +
                    words[(i / words.size() * 31 + i) % words.size()]);
  return names;
}

// A short sentence that fits in one description record.
std::string Description(std::mt19937& rng, const velmora::TextCompressor& compressor) {
  static const char* const kWords[] = {"the",  "alien", "space", "ship", "crew", "robot",
                                       "moon", "war",   "time",  "sea",  "star", "city"};
  std::string text;
  for (;;) {
    std::string longer = text.empty() ? "A" : text.substr(0, text.size() - 1);
    longer += std::string(" ") + kWords[rng() % 12] + ".";
    if (compressor.Description(longer).size() > kDescriptionCodes) return text;
    text = std::move(longer);
  }
}

velmora::CatalogueSpec MakeSpec(size_t films) {
  std::mt19937 rng(20240611);
  const std::vector<std::string> words = Words(rng);
  const std::vector<std::string> actors = Names(rng, words, films * kActorsPerFilm);
  const std::vector<std::string> directors = Names(rng, words, kDirectors);
  velmora::CatalogueSpec spec;
  const velmora::TextCompressor compressor;
  for (size_t i = 0; i < films; ++i) {
    velmora::ShowSpec show;
    show.year = static_cast<uint16_t>(1920 + rng() % 100);
    show.genre = static_cast<uint8_t>(rng() % 18);
    show.rating = static_cast<uint8_t>(rng() % 12);
    show.stars = static_cast<uint8_t>(rng() % 41);
    show.runtime = static_cast<uint8_t>(70 + rng() % 100);
    show.director = directors[rng() % directors.size()];
    for (size_t n = 10 + rng() % 5; n > 0; --n) show.cast.push_back(actors[rng() % actors.size()]);
    show.description = Description(rng, compressor);
    spec.shows.push_back(std::move(show));
  }
  return spec;
}

}  // namespace

int main(int argc, char** argv) {
  const long films = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
  if (films <= 0 || films > kMostFilms) {
    std::fprintf(stderr, "usage: make_cast_catalogue DIR FILMS (1 to %ld)\n", kMostFilms);
    return 2;
  }
  const velmora::CatalogueSpec spec = MakeSpec(static_cast<size_t>(films));
  velmora::CatalogueImage image;
  velmora::BuildError error;
  if (!velmora::BuildCatalogue(spec, image, error)) {
    std::fprintf(stderr, "make_cast_catalogue: %s\n", error.Message().c_str());
    return 1;
  }
  std::string message;
  if (!velmora::WriteCatalogue(image, argv[1], message)) {
    std::fprintf(stderr, "make_cast_catalogue: %s\n", message.c_str());
    return 1;
  }
  std::printf("%ld films, %zu cast links, %zu bytes of actor names\n", films,
              image.starsIndex.size() / 6, image.stars.size());
  return 0;
}
