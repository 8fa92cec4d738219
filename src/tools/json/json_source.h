// SPDX-License-Identifier: MIT
// Parsing of a catalogue's JSON source into a document, with what the JSON
// library passes over made into problems: a number that does not fit, a key
// that comes twice in one object, bytes after the document (the library ends
// the document at a NUL byte), nesting deeper than a catalogue has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "tools/encode/catalogue_builder.h"

namespace velmora {

// A key that comes a second time in an object: the path to the object (keys,
// and indexes into arrays as numbers), the key and where it stands.
struct DuplicateKey {
  std::vector<nlohmann::json> path;
  std::string key;
  std::string place;  // "line L, column C"
};

// The elements of one of the top-level lists of texts, kept out of the
// document so that a list of millions of texts costs little more than their
// bytes: the strings as written (UTF-8) in `texts`; of any other value only
// its kind, which is all a refusal of it says. `kinds` tells each element's
// in turn; the document's array under the key stays empty.
struct StreamedTexts {
  enum Kind : uint8_t { kText, kNull, kOtherValue, kContainer };
  TextList texts;
  std::vector<Kind> kinds;
};

// The lists of a film whose strings are streamed the same way while the film
// is parsed, so that a film of millions of names costs little more than
// their bytes; they hold the film's own until it has been read.
inline constexpr const char* kStreamedFilmKeys[] = {"altTitles", "coDirectors", "cast"};

// Called with each element of the catalogue's "shows" array as soon as it
// is complete, and its index; the element is dropped from the document
// afterwards, so that the document never holds more than one film.
// `restart` is called when a second "shows" array begins, which replaces the
// first as a later key does in an object.
struct FilmStream {
  std::function<void(nlohmann::json& film, size_t index)> film;
  std::function<void()> restart;
};

// The fields of a film and of the catalogue: the keys of other names are
// kept out of the document, with none of their values.
inline constexpr const char* kFilmFields[] = {"title",       "altTitles", "year",       "genre",
                                              "rating",      "stars",     "runtime",    "director",
                                              "coDirectors", "cast",      "description"};
inline constexpr const char* kCatalogueFields[] = {"shows", "unlinkedTitles", "unlinkedActors",
                                                   "unlinkedDirectors"};

struct ParsedSource {
  // The keys of the catalogue whose arrays are streamed, in the order of
  // `streamed`.
  static constexpr const char* kStreamedKeys[] = {"unlinkedTitles", "unlinkedActors",
                                                  "unlinkedDirectors"};
  nlohmann::json document;
  StreamedTexts streamed[3];
  // The film's lists, in the order of kStreamedFilmKeys, while its films are
  // streamed.
  StreamedTexts filmLists[3];
  // The keys of other names than its fields, of the catalogue and of the
  // film streamed last, while films are streamed.
  TextSet unknownCatalogueKeys;
  TextSet unknownFilmKeys;
  // Elements the "shows" array had, each handed to the FilmStream and gone
  // from the document's array; the count of the last such array.
  size_t films = 0;
  bool filmsStreamed = false;
  std::vector<DuplicateKey> duplicates;  // the first kKeptDuplicates of them
  size_t duplicateCount = 0;
  static constexpr size_t kKeptDuplicates = 1000;
};

// False, with the problem as "line L, column C: reason", when text is not
// one whole JSON document. The films of a catalogue object go to `films`
// where given; otherwise they stay in the document.
bool ParseSource(std::string_view text, ParsedSource& parsed, std::string& problem,
                 const FilmStream* films = nullptr);

}  // namespace velmora
