// SPDX-License-Identifier: MIT
// The CSV writer, and the cells of a film as it writes them.
#include "tools/csv/csv_writer.h"

#include <ostream>

#include "store/show_tables.h"
#include "tools/csv/csv_cells.h"
#include "tools/csv/csv_columns.h"
#include "tools/encode/text_encoding.h"

namespace velmora {
namespace {

// Turns each film into one CSV row: codes become names, or plain numbers beyond their table, code
// page 437 texts become UTF-8, and lists are joined into single cells. CsvFilmWriter writes the
// headings on construction, then a row for each Show, and CsvWriter quotes the cells as they go
// out.
template <size_t N>
std::string NameOrNumber(const std::array<std::string_view, N>& table, uint8_t code) {
  return code < N ? std::string(table[code]) : std::to_string(code);
}

// The texts of a vector or a TextList, each from code page 437.
template <typename List>
CellList Texts(const List& cp437) {
  CellList list;
  for (std::string_view text : cp437) list.emplace_back(Cp437ToUtf8(text));
  return list;
}

std::string AltTitles(const ShowSpec& show) {
  CellList list = Texts(show.altTitles);
  // The empty place in front keeps a lone alternate title second in the list, so it is not taken
  // for the first.
  if (show.secondAltTitleOnly) list.insert(list.begin(), std::nullopt);
  return JoinList(list);
}

// The director, then the co-directors; no cell without a director.
std::string Directors(const ShowSpec& show) {
  if (show.director.empty() && show.coDirectors.empty()) return "";
  CellList list = Texts(show.coDirectors);
  // With co-directors but an empty director, the empty name still holds the first place, so no
  // co-director moves up into it.
  list.insert(list.begin(), Cp437ToUtf8(show.director));
  return JoinList(list);
}

// Tenths as a decimal: 35 gives 3.5, and 7 gives 0.7.
std::string Stars(uint8_t tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::vector<std::string> FilmHeader() {
  std::vector<std::string> header;
  // Co-directors share the director cell, so they get no heading of their own.
  for (const CsvFieldNames& names : CsvFieldTable())
    if (names.field != CsvField::kCoDirectors) header.emplace_back(names.key);
  return header;
}

}  // namespace

std::string CsvCellText(std::string_view text) {
  // Spaces inside the text need no quotes, only those at either end. Empty text stays an empty
  // cell.
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  return out + "\"";
}

CsvWriter::CsvWriter(std::ostream& out, bool byteOrderMark) : out_(out) {
  if (byteOrderMark) out_ << "\xEF\xBB\xBF";
}

void CsvWriter::Row(const std::vector<std::string>& cells) {
  for (size_t i = 0; i < cells.size(); ++i) out_ << (i == 0 ? "" : ",") << CsvCellText(cells[i]);
  out_ << "\r\n";
}

CsvFilmWriter::CsvFilmWriter(std::ostream& out, bool byteOrderMark) : writer_(out, byteOrderMark) {
  writer_.Row(FilmHeader());
}

void CsvFilmWriter::Show(const ShowSpec& show) {
  // The cells must keep the order of CsvFieldTable, since nothing here matches them to their
  // headings.
  writer_.Row({Cp437ToUtf8(show.title), AltTitles(show), std::to_string(show.year),
               NameOrNumber(GenreTable, show.genre), NameOrNumber(RatingTable, show.rating),
               Stars(show.stars), std::to_string(show.runtime), Directors(show),
               JoinList(Texts(show.cast)), Cp437ToUtf8(show.description)});
}

}  // namespace velmora
