// SPDX-License-Identifier: MIT
// Writing a table as CSV: RFC 4180 with a comma between cells, a cell in
// quotes only where it holds a comma, a quote, a line break or a space at
// either end (doubling its quotes), UTF-8, and rows ended by CRLF. CRLF as
// the RFC says and as the spreadsheet programs and Python's csv module write
// it: a file that goes between them unchanged; every reader here takes LF as
// well. A line break inside a cell is written as the text holds it. An
// optional byte-order mark first, which Excel needs to read UTF-8.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "tools/encode/catalogue_spec.h"

namespace velmora {

// A cell as it is written between commas.
std::string CsvCellText(std::string_view text);

class CsvWriter {
 public:
  CsvWriter(std::ostream& out, bool byteOrderMark);
  void Row(const std::vector<std::string>& cells);

 private:
  std::ostream& out_;
};

// A table of films in the columns FilmFromRow reads, headed by their JSON
// keys: title, altTitles, year, genre, rating, stars, runtime, director (the
// first, then the co-directors, as one list), cast, description.
class CsvFilmWriter {
 public:
  CsvFilmWriter(std::ostream& out, bool byteOrderMark);
  void Show(const ShowSpec& show);

 private:
  CsvWriter writer_;
};

}  // namespace velmora
