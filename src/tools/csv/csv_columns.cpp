// SPDX-License-Identifier: MIT
// The table of column names and the matching of a header row against it.
#include "tools/csv/csv_columns.h"

#include "tools/encode/build_report.h"

namespace velmora {

const std::array<CsvFieldNames, kCsvFields>& CsvFieldTable() {
  // "rating" is the certificate, as the JSON key says, and "stars" the
  // score: headings such as "Stars" for the leading actors or "Rating" for
  // the score would read a column as the other, so neither is taken in that
  // sense; the score's other names say "star".
  static const std::array<CsvFieldNames, kCsvFields> table = {{
      {CsvField::kTitle, "title", {"Name", "Film", "Movie", "Film Title", "Movie Title"}},
      {CsvField::kAltTitles,
       "altTitles",
       {"Alt Title", "Alternate Titles", "Alternate Title", "Alternative Titles",
        "Alternative Title", "Other Titles", "Also Known As", "AKA"}},
      {CsvField::kYear, "year", {"Release Year", "Year Released"}},
      {CsvField::kGenre, "genre", {"Category"}},
      {CsvField::kRating,
       "rating",
       {"Certification", "Certificate", "MPAA Rating", "MPAA", "Age Rating", "Rated"}},
      {CsvField::kStars, "stars", {"Star Rating"}},
      {CsvField::kRuntime, "runtime", {"Running Time", "Length", "Duration", "Minutes"}},
      {CsvField::kDirector, "director", {"Directors", "Directed By"}},
      {CsvField::kCoDirectors, "coDirectors", {"Co-Director"}},
      {CsvField::kCast, "cast", {"Actors", "Actor", "Starring", "Cast Members"}},
      {CsvField::kDescription,
       "description",
       {"Plot", "Synopsis", "Summary", "Overview", "Plot Summary", "Storyline"}},
  }};
  return table;
}

std::string_view CsvFieldKey(CsvField field) {
  return CsvFieldTable()[static_cast<size_t>(field)].key;
}

std::vector<std::string> CsvColumnNameLines() {
  std::vector<std::string> lines;
  for (const CsvFieldNames& names : CsvFieldTable()) {
    std::string line = std::string(names.key) + ":";
    for (size_t i = 0; i < names.also.size(); ++i)
      line += std::string(i == 0 ? " " : ", ") + std::string(names.also[i]);
    lines.push_back(line);
  }
  return lines;
}

std::string MatchedHeading(std::string_view heading) {
  std::string out;
  for (char c : heading) {
    if (c == ' ' || c == '_' || c == '-') continue;
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

namespace {

bool FindField(std::string_view heading, CsvField& field) {
  const std::string matched = MatchedHeading(heading);
  for (const CsvFieldNames& names : CsvFieldTable()) {
    bool found = MatchedHeading(names.key) == matched;
    for (std::string_view other : names.also) found = found || MatchedHeading(other) == matched;
    if (found) {
      field = names.field;
      return true;
    }
  }
  return false;
}

// A heading as a message shows it: printable, and cut when long.
std::string Quoted(std::string_view text) { return "\"" + ShownText(text) + "\""; }

}  // namespace

CsvHeader ReadHeader(const CsvRow& header) {
  CsvHeader out;
  // The column of each field that has one, from 1.
  size_t taken[kCsvFields] = {};
  for (const CsvCell& cell : header.cells) {
    CsvColumn& column = out.columns.emplace_back();
    column.heading = cell.text;
    column.column = cell.column;
    const size_t number = out.columns.size();
    if (!FindField(cell.text, column.field)) {
      out.warnings.push_back(
          {cell.line, cell.column,
           (cell.text.empty() ? "column " + std::to_string(number) + " has no heading"
                              : "unknown column " + Quoted(cell.text)) +
               ": its cells are not read"});
      continue;
    }
    const size_t f = static_cast<size_t>(column.field);
    if (taken[f] != 0) {
      out.refusals.push_back({cell.line, cell.column,
                              "column " + Quoted(cell.text) + " is " +
                                  Quoted(CsvFieldKey(column.field)) + " again, which column " +
                                  std::to_string(taken[f]) + " " +
                                  Quoted(out.columns[taken[f] - 1].heading) + " holds"});
      continue;
    }
    column.known = true;
    taken[f] = number;
  }
  return out;
}

}  // namespace velmora
