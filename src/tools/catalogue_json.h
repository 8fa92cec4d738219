// The JSON form of a catalogue, read by `velmora-catalogue build` and written
// by `dump`:
//   {"shows": [{"title", "altTitles", "year", "genre", "rating", "stars",
//               "runtime", "director", "cast", "description"}, ...],
//    "unlinkedTitles": [...], "unlinkedActors": [...], "unlinkedDirectors": [...]}
// Texts are UTF-8 in the JSON and code page 437 in the CatalogueSpec; genre
// and rating are the names of their tables, stars a number of stars with one
// decimal. Only title, year, genre and rating are required.
#pragma once

#include <string>
#include <string_view>

#include "tools/catalogue_builder.h"

namespace velmora {

// Reads the JSON source. False with the first error, naming the show and
// field, when it is not valid JSON of this shape or a value cannot be stored.
bool CatalogueFromJson(std::string_view json, CatalogueSpec& spec, BuildError& error);

// The catalogue as JSON with two-space indents and a final line end; every
// field that CatalogueFromJson reads is written. A genre or rating outside
// its table is written as its number, which CatalogueFromJson refuses.
std::string CatalogueToJson(const CatalogueSpec& spec);

}  // namespace velmora
