// SPDX-License-Identifier: MIT
// Turning the cells of one row into the JSON values of one film.
#include "tools/csv/csv_film.h"

#include <cstdint>

#include "tools/csv/csv_cells.h"

namespace velmora {
namespace {

using Json = nlohmann::json;

void Append(StreamedTexts& list, const std::optional<std::string>& value) {
  if (value) list.texts.push_back(*value);
  list.kinds.push_back(value ? StreamedTexts::kText : StreamedTexts::kNull);
}

// The place of a list in CsvFilm::lists.
size_t ListOf(CsvField field) {
  return field == CsvField::kAltTitles ? 0 : field == CsvField::kCoDirectors ? 1 : 2;
}

Json NumberJson(const std::string& text, char separator) {
  CellNumber number;
  std::string reason;
  if (!ReadCellNumber(text, separator, number, reason)) return text;
  if (!number.whole) return number.value;
  // Whole numbers as the JSON library holds them when it reads them.
  if (number.value >= 0 && number.value < 18446744073709551616.0)
    return static_cast<uint64_t>(number.value);
  if (number.value < 0 && number.value >= -9223372036854775808.0)
    return static_cast<int64_t>(number.value);
  return number.value;
}

Json CodeJson(const std::string& text) {
  const bool digits = text.size() <= 3 && text.find_first_not_of("0123456789") == std::string::npos;
  return digits ? Json(std::stoi(text)) : Json(text);
}

class RowReader {
 public:
  RowReader(CsvFilm& film, char separator) : film_(film), separator_(separator) {}

  void Cell(const CsvColumn& column, const CsvCell& cell) {
    const std::string key(CsvFieldKey(column.field));
    film_.places[key] = {cell.line, cell.column, column.heading};
    Json& value = film_.object[key];
    switch (column.field) {
      case CsvField::kYear:
      case CsvField::kRuntime:
      case CsvField::kStars: value = NumberJson(cell.text, separator_); break;
      case CsvField::kGenre:
      case CsvField::kRating: value = CodeJson(cell.text); break;
      case CsvField::kAltTitles:
      case CsvField::kCast:
      case CsvField::kCoDirectors:
        value = Json::array();
        EachListValue(cell.text, [&](const std::optional<std::string>& v) {
          Append(film_.lists[ListOf(column.field)], v);
        });
        break;
      case CsvField::kDirector: Directors(cell); break;
      default: value = cell.text;
    }
  }

  // The co-directors of the director cell go in front of those of a
  // coDirectors column, which may then hold none.
  void Finish() {
    if (fromDirector_.kinds.empty()) return;
    if (!film_.lists[1].kinds.empty()) {
      film_.refusals.push_back(
          {"coDirectors", "co-directors both behind the first director in \"" +
                              film_.places["director"].heading + "\" and in \"" +
                              film_.places["coDirectors"].heading + "\": name them in one"});
      return;
    }
    film_.object["coDirectors"] = Json::array();
    film_.lists[1] = std::move(fromDirector_);
    film_.places["coDirectors"] = film_.places["director"];
  }

 private:
  void Directors(const CsvCell& cell) {
    bool first = true;
    EachListValue(cell.text, [&](const std::optional<std::string>& value) {
      if (first)
        film_.object["director"] = value ? Json(*value) : Json(nullptr);
      else
        Append(fromDirector_, value);
      first = false;
    });
    if (first) film_.object.erase("director");
  }

  CsvFilm& film_;
  char separator_;
  StreamedTexts fromDirector_;
};

}  // namespace

Json CsvFilm::Whole() const {
  Json whole = object;
  for (size_t k = 0; k < 3; ++k) {
    auto found = whole.find(kStreamedFilmKeys[k]);
    if (found == whole.end()) continue;
    size_t text = 0;
    for (StreamedTexts::Kind kind : lists[k].kinds)
      found->push_back(kind == StreamedTexts::kText ? Json(std::string(lists[k].texts[text++]))
                                                    : Json(nullptr));
  }
  return whole;
}

CsvFilm FilmFromRow(CsvRow& row, const CsvHeader& header, char separator) {
  CsvFilm film;
  film.line = row.line;
  film.number = row.number;
  RowReader reader(film, separator);
  for (size_t i = 0; i < header.columns.size(); ++i) {
    const CsvColumn& column = header.columns[i];
    // A row that ends early has empty cells after its last, which stand
    // where it ends.
    const CsvCell missing{{}, row.line, 0};
    const CsvCell& cell = i < row.cells.size() ? row.cells[i] : missing;
    // An empty title is a title, as a catalogue may hold one; any other
    // empty cell leaves its field out.
    if (column.known && (!cell.text.empty() || column.field == CsvField::kTitle))
      reader.Cell(column, cell);
    // Let go as soon as it is read: a list's values are held once.
    if (i < row.cells.size()) std::string().swap(row.cells[i].text);
  }
  reader.Finish();
  return film;
}

}  // namespace velmora
