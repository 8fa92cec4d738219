// SPDX-License-Identifier: MIT
// Writing the JSON form of a catalogue, a show or an unlinked entry at a time.
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "store/show_tables.h"
#include "tools/json/catalogue_json.h"

namespace velmora {
namespace {

using OrderedJson = nlohmann::ordered_json;

template <size_t N>
OrderedJson NameOrNumber(const std::array<std::string_view, N>& table, uint8_t index) {
  if (index < N) return std::string(table[index]);
  return index;
}

}  // namespace

CatalogueJsonWriter::CatalogueJsonWriter(std::ostream& out) : out_(out) { out_ << "{\n"; }

CatalogueJsonWriter::Section CatalogueJsonWriter::SectionOf(UnlinkedList list) {
  switch (list) {
    case UnlinkedList::kTitles: return Section::kUnlinkedTitles;
    case UnlinkedList::kActors: return Section::kUnlinkedActors;
    case UnlinkedList::kDirectors: return Section::kUnlinkedDirectors;
  }
  return Section::kUnlinkedDirectors;
}

// Moves on to section `to`, opening each array on the way and closing the
// one before it.
void CatalogueJsonWriter::MoveTo(Section to) {
  static constexpr const char* kNames[] = {"", "shows", "unlinkedTitles", "unlinkedActors",
                                           "unlinkedDirectors"};
  static_assert(std::size(kNames) == static_cast<size_t>(Section::kUnlinkedDirectors) + 1);
  while (section_ < to) {
    if (section_ != Section::kNone) out_ << (inSection_ == 0 ? "]" : "\n  ]") << ",\n";
    section_ = static_cast<Section>(static_cast<int>(section_) + 1);
    inSection_ = 0;
    out_ << "  \"" << kNames[static_cast<int>(section_)] << "\": [";
  }
}

void CatalogueJsonWriter::Show(const ShowSpec& show) {
  auto from = [](const TextList& names) {
    return [&names, i = size_t{0}](std::string& name) mutable {
      if (i == names.size()) return false;
      name = names[i++];
      return true;
    };
  };
  Show(show, from(show.coDirectors), from(show.cast));
}

// The show as the library would write it with two-space indents, two levels
// in: each value written by the library on its own, the lists of names as
// they come.
void CatalogueJsonWriter::Show(const ShowSpec& show, const NameSource& coDirectors,
                               const NameSource& cast) {
  MoveTo(Section::kShows);
  out_ << (inSection_++ == 0 ? "\n    {" : ",\n    {");
  auto field = [&](const char* name, const OrderedJson& value, bool first = false) {
    out_ << (first ? "\n      \"" : ",\n      \"") << name << "\": " << value.dump();
  };
  // A list of names, or nothing at all for an empty one where `always` is
  // not set.
  auto names = [&](const char* name, const NameSource& next, bool always) {
    std::string text;
    size_t n = 0;
    while (next(text)) {
      if (n++ == 0)
        out_ << ",\n      \"" << name << "\": [";
      else
        out_ << ",";
      out_ << "\n        ";
      glyphs_.Write(out_, text);
    }
    if (n > 0)
      out_ << "\n      ]";
    else if (always)
      out_ << ",\n      \"" << name << "\": []";
  };
  auto text = [&](const char* name, std::string_view cp437, bool first = false) {
    out_ << (first ? "\n      \"" : ",\n      \"") << name << "\": ";
    glyphs_.Write(out_, cp437);
  };
  text("title", show.title, true);
  out_ << ",\n      \"altTitles\": ";
  if (show.altTitles.empty() && !show.secondAltTitleOnly) {
    out_ << "[]";
  } else {
    const char* before = "[\n        ";
    if (show.secondAltTitleOnly) {
      out_ << before << "null";
      before = ",\n        ";
    }
    for (const std::string& alt : show.altTitles) {
      out_ << before;
      glyphs_.Write(out_, alt);
      before = ",\n        ";
    }
    out_ << "\n      ]";
  }
  field("year", show.year);
  field("genre", NameOrNumber(GenreTable, show.genre));
  field("rating", NameOrNumber(RatingTable, show.rating));
  field("stars", show.stars / 10.0);
  field("runtime", show.runtime);
  text("director", show.director);
  // Only where there are any, as most films have one director.
  names("coDirectors", coDirectors, false);
  names("cast", cast, true);
  text("description", show.description);
  out_ << "\n    }";
}

void CatalogueJsonWriter::Unlinked(UnlinkedList list, std::string_view text) {
  MoveTo(SectionOf(list));
  out_ << (inSection_++ == 0 ? "\n    " : ",\n    ");
  glyphs_.Write(out_, text);
}

void CatalogueJsonWriter::Finish() {
  MoveTo(Section::kUnlinkedDirectors);
  out_ << (inSection_ == 0 ? "]" : "\n  ]") << "\n}\n";
}

std::string CatalogueToJson(const CatalogueSpec& spec) {
  std::ostringstream out;
  CatalogueJsonWriter writer(out);
  for (const ShowSpec& show : spec.shows) writer.Show(show);
  for (auto [list, texts] : {std::pair{UnlinkedList::kTitles, &spec.unlinkedTitles},
                             {UnlinkedList::kActors, &spec.unlinkedActors},
                             {UnlinkedList::kDirectors, &spec.unlinkedDirectors}})
    for (std::string_view text : *texts) writer.Unlinked(list, text);
  writer.Finish();
  return out.str();
}

}  // namespace velmora
