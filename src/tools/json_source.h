// SPDX-License-Identifier: MIT
// Parsing of a catalogue's JSON source into a document, with what the JSON
// library passes over made into problems: a number that does not fit, a key
// that comes twice in one object, bytes after the document (the library ends
// the document at a NUL byte), nesting deeper than a catalogue has.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A key that comes a second time in an object: the path to the object (keys,
// and indexes into arrays as numbers), the key and where it stands.
struct DuplicateKey {
  std::vector<nlohmann::json> path;
  std::string key;
  std::string place;  // "line L, column C"
};

struct ParsedSource {
  nlohmann::json document;
  std::vector<DuplicateKey> duplicates;  // the first kKeptDuplicates of them
  size_t duplicateCount = 0;
  static constexpr size_t kKeptDuplicates = 1000;
};

// False, with the problem as "line L, column C: reason", when text is not
// one whole JSON document.
bool ParseSource(std::string_view text, ParsedSource& parsed, std::string& problem);

}  // namespace velmora
