// SPDX-License-Identifier: MIT
// The rows of a table read as films, and where each note about one stands.
#include "tools/csv/csv_catalogue.h"

#include <memory>
#include <utility>
#include <vector>

#include "store/records.h"
#include "tools/csv/csv_table.h"
#include "tools/json/film_object.h"

namespace velmora {
namespace {

using Json = nlohmann::json;

constexpr CsvField kRequired[] = {CsvField::kTitle, CsvField::kYear, CsvField::kGenre,
                                  CsvField::kRating};

// What a note about a film names: the rows read, and the row being read.
struct TablePlaces {
  struct Row {
    size_t line = 0;
    std::string title;  // as a message shows it
    bool coDirectorsInDirector = false;
    // The cells that start on a later line than the row, by JSON key: only
    // where a cell before them holds a line break.
    std::vector<std::pair<std::string, size_t>> laterLines;
  };
  std::string headings[kCsvFields];
  std::vector<Row> rows;  // film n at n - 1
  const CsvFilm* current = nullptr;

  std::string Of(const SourceNote& note) const;

 private:
  static bool FieldOf(const std::string& key, CsvField& field);
  std::string ValueOf(const std::string& key, size_t entry) const;
};

bool TablePlaces::FieldOf(const std::string& key, CsvField& field) {
  for (const CsvFieldNames& names : CsvFieldTable())
    if (names.key == key) {
      field = names.field;
      return true;
    }
  return false;
}

// The value of the film being read under key, entry from 1 in a list, as a
// message shows it; empty where there is none.
std::string TablePlaces::ValueOf(const std::string& key, size_t entry) const {
  for (size_t k = 0; k < 3; ++k) {
    if (entry == 0 || key != kStreamedFilmKeys[k]) continue;
    const StreamedTexts& list = current->lists[k];
    if (entry > list.kinds.size() || list.kinds[entry - 1] != StreamedTexts::kText) return "";
    size_t text = 0;
    for (size_t i = 0; i + 1 < entry; ++i) text += list.kinds[i] == StreamedTexts::kText;
    return ShownText(list.texts[text]);
  }
  auto found = current->object.find(key);
  if (found == current->object.end() || entry > 0) return "";
  if (found->is_string()) return ShownText(found->get_ref<const std::string&>());
  return found->is_number() ? found->dump() : "";
}

std::string TablePlaces::Of(const SourceNote& note) const {
  if (note.film < 1 || static_cast<size_t>(note.film) > rows.size())
    return "film " + std::to_string(note.film) + ": ";
  const Row& row = rows[static_cast<size_t>(note.film) - 1];
  const bool reading = current != nullptr && current->number == static_cast<size_t>(note.film);
  size_t line = row.line;
  CsvField field;
  if (note.field.empty() || !FieldOf(note.field, field))
    return "line " + std::to_string(line) + " \"" + row.title +
           "\": " + (note.field.empty() ? "" : "field \"" + ShownText(note.field) + "\": ");
  for (const auto& [key, later] : row.laterLines)
    if (key == note.field) line = later;
  // Co-directors named in the director cell stand behind the first there.
  const bool inDirector = field == CsvField::kCoDirectors && row.coDirectorsInDirector;
  std::string place =
      "line " + std::to_string(line) + " \"" + row.title + "\", column \"" +
      ShownText(headings[static_cast<size_t>(inDirector ? CsvField::kDirector : field)]) + "\"";
  if (note.entry > 0) place += ", value " + std::to_string(note.entry + (inDirector ? 1 : 0));
  // The title is the row's name already.
  const std::string value =
      reading && field != CsvField::kTitle ? ValueOf(note.field, note.entry) : "";
  const std::string quoted = "\"" + value + "\"";
  if (!value.empty() && note.reason.find(quoted) == std::string::npos) place += " " + quoted;
  return place + ": ";
}

// The header's notes, then each row read as a film as soon as it is whole.
class TableFilms {
 public:
  TableFilms(TablePlaces& places, BuildReport& report, const SourceOptions& options)
      : places_(places), report_(report), options_(options) {}

  void Header(const CsvHeader& header) {
    for (const CsvHeaderNote& note : header.refusals) report_.Refuse({0, "", 0, Placed(note)});
    for (const CsvHeaderNote& note : header.warnings) report_.Warn({0, "", 0, Placed(note)});
    bool has[kCsvFields] = {};
    for (const CsvColumn& column : header.columns) {
      if (!column.known) continue;
      has[static_cast<size_t>(column.field)] = true;
      places_.headings[static_cast<size_t>(column.field)] = column.heading;
    }
    for (CsvField field : kRequired)
      if (!has[static_cast<size_t>(field)]) Missing(field);
  }

  void Film(const CsvFilm& film) {
    if (!readRows_) return;
    // Beyond what fits no film is read: the count is the refusal.
    if (++rows_ > static_cast<size_t>(kMaxShows)) return;
    const int n = static_cast<int>(film.number);
    auto title = film.object.find("title");
    TablePlaces::Row& row = places_.rows.emplace_back();
    row.line = film.line;
    row.title = title == film.object.end() ? "" : ShownText(title->get<std::string>());
    row.coDirectorsInDirector = SameCell(film, "director", "coDirectors");
    for (const auto& [key, place] : film.places)
      if (place.line != film.line) row.laterLines.emplace_back(key, place.line);
    places_.current = &film;
    for (const CsvFilm::Refusal& refusal : film.refusals)
      report_.Refuse({n, refusal.key, 0, refusal.reason});
    FilmFromObject(film.object, film.lists, n, shows_.emplace_back(), report_, options_,
                   compressor_, options_.transliterate ? &collisions_ : nullptr);
    collisions_.Report(report_);
    places_.current = nullptr;
  }

  void Finish() {
    if (rows_ > static_cast<size_t>(kMaxShows))
      report_.Refuse({0, "", 0,
                      std::to_string(rows_) + " rows of films, at most " +
                          std::to_string(kMaxShows) + " fit"});
  }
  std::vector<ShowSpec> TakeShows() { return std::move(shows_); }

 private:
  static std::string Placed(const CsvHeaderNote& note) {
    return "line " + std::to_string(note.line) + ", column " + std::to_string(note.column) + ": " +
           note.reason;
  }

  static bool SameCell(const CsvFilm& film, const char* a, const char* b) {
    auto x = film.places.find(a), y = film.places.find(b);
    return x != film.places.end() && y != film.places.end() && x->second.line == y->second.line &&
           x->second.column == y->second.column;
  }

  // A required field without a column: refused once, rather than for every
  // row, which is then not read.
  void Missing(CsvField field) {
    const CsvFieldNames& names = CsvFieldTable()[static_cast<size_t>(field)];
    std::string headings = "\"" + std::string(names.key) + "\"";
    for (std::string_view other : names.also) headings += ", \"" + std::string(other) + "\"";
    report_.Refuse({0, "", 0,
                    "line 1: no column holds the films' " + std::string(names.key) +
                        ", which every film needs (its heading is one of " + headings + ")"});
    readRows_ = false;
  }

  TablePlaces& places_;
  BuildReport& report_;
  const SourceOptions& options_;
  const TextCompressor compressor_;
  std::vector<ShowSpec> shows_;
  TitleCollisions collisions_;
  size_t rows_ = 0;
  bool readRows_ = true;
};

}  // namespace

SourceRead CatalogueFromCsv(const CsvPieces& pieces, const std::string& encoding,
                            CatalogueSpec& spec, BuildReport& report,
                            const SourceOptions& options) {
  // The places outlive the read: the build names its notes by them too.
  auto places = std::make_shared<TablePlaces>();
  report.PlaceFilmNotes([places](const SourceNote& note) { return places->Of(note); });
  TableFilms films(*places, report, options);
  CsvTableReader reader([&](const CsvHeader& header) { films.Header(header); },
                        [&](CsvFilm& film) { films.Film(film); });
  std::string reason;
  if (!encoding.empty() && !reader.Decode(encoding, reason)) {
    report.Refuse({0, "", 0, reason});
    return SourceRead::kNotJson;
  }
  const size_t refusedBefore = report.Refusals();
  bool malformed = false;
  const bool whole = pieces([&](std::string_view piece) {
    malformed = !reader.Feed(piece);
    return !malformed;
  });
  if (!malformed && !whole) return SourceRead::kNotJson;
  if (malformed || !reader.Finish()) {
    report.Refuse({0, "", 0, reader.Problem()});
    return SourceRead::kNotJson;
  }
  films.Finish();
  if (report.Refusals() != refusedBefore) return SourceRead::kRefused;
  spec = CatalogueSpec{};
  spec.shows = films.TakeShows();
  return SourceRead::kRead;
}

SourceRead CatalogueFromCsv(std::string_view bytes, const std::string& encoding,
                            CatalogueSpec& spec, BuildReport& report,
                            const SourceOptions& options) {
  // A piece at a time, as a stream comes: the parser holds the text while
  // it looks for the header's end, a piece rather than all of it.
  constexpr size_t kPiece = size_t{1} << 16;
  const CsvPieces pieces = [bytes](const TakePiece& take) {
    for (size_t at = 0; at < bytes.size(); at += kPiece)
      if (!take(bytes.substr(at, kPiece))) break;
    return true;
  };
  return CatalogueFromCsv(pieces, encoding, spec, report, options);
}

}  // namespace velmora
