// SPDX-License-Identifier: MIT
// One row of a table of films as the JSON object of one film, for the film
// rules of the JSON source to read: each known column's cell under its key,
// an empty cell left out as JSON leaves out an optional key (but for the
// title, which may be empty, and so is given wherever its column is).
//   title, description   the cell as a string
//   genre, rating        the cell as a string; digits alone as a number (a
//                        code beyond the table, as dump writes it)
//   year, runtime, stars a number (ReadCellNumber); a cell that is not one
//                        stays a string, which the rules refuse
//   altTitles, cast,     an array of the list's values (EachListValue);
//   coDirectors          "\-" is null. The values stand in `lists`, as
//                        the JSON source streams them, and the object holds
//                        an empty array under the key
//   director             the first of the list's values; the others are the
//                        co-directors, in front of none: a coDirectors
//                        column that also holds names is refused
#pragma once

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/csv/csv_columns.h"
#include "tools/csv/csv_parser.h"
#include "tools/json/json_source.h"

namespace velmora {

// Where a film's value stood: the cell's place and its column's heading.
struct CsvPlace {
  size_t line = 0, column = 0;  // column 0: the row ended before the cell
  std::string heading;
};

struct CsvFilm {
  nlohmann::json object = nlohmann::json::object();
  // The values of the lists, in the order of kStreamedFilmKeys, so that a
  // cast of millions costs little more than its bytes.
  StreamedTexts lists[3];
  // The object with the lists' values in it.
  nlohmann::json Whole() const;
  // By JSON key. "coDirectors" taken from the director cell stands at the
  // director cell, where co-director n is the cell's value n + 1.
  std::map<std::string, CsvPlace> places;
  size_t line = 0, number = 0;  // the row's
  // Cells that cannot stand for their field, with the key and why.
  struct Refusal {
    std::string key;
    std::string reason;
  };
  std::vector<Refusal> refusals;
};

// The row's cells under the header's columns; separator is the table's,
// which tells the decimal mark of numbers. The cells' texts are let go as
// they are read.
CsvFilm FilmFromRow(CsvRow& row, const CsvHeader& header, char separator);

}  // namespace velmora
