// SPDX-License-Identifier: MIT
// The JSON form of a catalogue, read by `velmora-catalogue build` and written
// by `dump`:
//   {"shows": [{"title", "altTitles", "year", "genre", "rating", "stars",
//               "runtime", "director", "coDirectors", "cast", "description"},
//              ...],
//    "unlinkedTitles": [...], "unlinkedActors": [...], "unlinkedDirectors": [...]}
// Texts are UTF-8 in the JSON and code page 437 in the CatalogueSpec. altTitles
// holds the first and second alternate titles; [null, "x"] is a second behind
// none. coDirectors are the directors linked after the first, written by dump
// only where there are any. Genre and rating are the names of their tables, or
// numbers 0 to 255 (dump writes a code beyond its table as its number); stars
// a number of stars with one decimal. Only title, year, genre and rating are
// required.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "tools/encode/catalogue_builder.h"
#include "tools/json/field_rules.h"
#include "tools/json/json_glyphs.h"

namespace velmora {

enum class SourceRead {
  kRead,     // the catalogue is filled in; the report may hold warnings
  kRefused,  // JSON, but not of this shape, or a value cannot be stored
  kNotJson,  // empty, or not JSON: one refusal with the line and column
};

// Reads the JSON source, with every problem of it in the report. Films are
// numbered from 1 and named by their titles as the source writes them.
SourceRead CatalogueFromJson(std::string_view json, CatalogueSpec& spec, BuildReport& report,
                             const SourceOptions& options = {});

// The catalogue as JSON with two-space indents and a final line end; every
// field that CatalogueFromJson reads is written.
std::string CatalogueToJson(const CatalogueSpec& spec);

// The same written as it comes, a show or an unlinked entry at a time: the
// shows first, then the unlinked titles, actors and directors, each list in
// its turn; Finish ends the document.
class CatalogueJsonWriter {
 public:
  explicit CatalogueJsonWriter(std::ostream& out);
  void Show(const ShowSpec& show);
  // The show with its co-directors and cast from `coDirectors` and `cast`
  // instead of its own lists.
  void Show(const ShowSpec& show, const NameSource& coDirectors, const NameSource& cast);
  void Unlinked(UnlinkedList list, std::string_view text);
  void Finish();

 private:
  // The document's arrays, in the order they are written.
  enum class Section { kNone, kShows, kUnlinkedTitles, kUnlinkedActors, kUnlinkedDirectors };
  static Section SectionOf(UnlinkedList list);
  void MoveTo(Section section);
  std::ostream& out_;
  JsonGlyphs glyphs_;
  Section section_ = Section::kNone;
  size_t inSection_ = 0;
};

}  // namespace velmora
