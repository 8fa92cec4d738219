// SPDX-License-Identifier: MIT
// The header row of a table of films: each heading matched to the JSON key
// of the film field it holds, by a table of the names a column may have.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/csv/csv_parser.h"

namespace velmora {

// The film fields a table holds, in the order dump writes its columns; each
// is the JSON key of the field. kCoDirectors is read, but dump writes the
// co-directors in the director cell behind the first.
enum class CsvField {
  kTitle,
  kAltTitles,
  kYear,
  kGenre,
  kRating,
  kStars,
  kRuntime,
  kDirector,
  kCoDirectors,
  kCast,
  kDescription,
};
inline constexpr size_t kCsvFields = 11;

struct CsvFieldNames {
  CsvField field;
  std::string_view key;  // the JSON key, the heading dump writes
  // The other headings taken for it, as a spreadsheet user writes them.
  std::vector<std::string_view> also;
};

// The one table of the names a column may have, for the documents too.
const std::array<CsvFieldNames, kCsvFields>& CsvFieldTable();
std::string_view CsvFieldKey(CsvField field);
// The table as the documents list it, a line a field: "cast: Actors, Actor,
// Starring, Cast Members".
std::vector<std::string> CsvColumnNameLines();

// A heading in the form it is matched in: ASCII letters in lower case,
// spaces, '_' and '-' left out ("Alt Titles", "alt_titles" and "altTitles"
// are one).
std::string MatchedHeading(std::string_view heading);

// One column of the table: the field it holds, if any, and its heading as
// written.
struct CsvColumn {
  bool known = false;
  CsvField field = CsvField::kTitle;
  std::string heading;
  size_t column = 0;  // the heading's place in its line, in characters
};

// A problem of the header: the heading's place, and why.
struct CsvHeaderNote {
  size_t line = 0, column = 0;
  std::string reason;  // printable UTF-8, headings cut as ShownText cuts them
};

struct CsvHeader {
  std::vector<CsvColumn> columns;       // one for each heading, in order
  std::vector<CsvHeaderNote> refusals;  // a field given by two columns
  std::vector<CsvHeaderNote> warnings;  // a column no field has, which is not read
};

CsvHeader ReadHeader(const CsvRow& header);

}  // namespace velmora
