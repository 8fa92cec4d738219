// SPDX-License-Identifier: MIT
// The CSV form of a catalogue: a table of films, one header row and one film
// a row, read by `velmora-catalogue build` and written by `dump --csv`.
//
// Design. The layer is four steps, each its own file, so that the film rules
// stay those of the JSON source:
//   csv_decoder   bytes in a named encoding (ICU's converter) to UTF-8;
//   csv_parser    UTF-8 bytes to rows of cells, streamed: bytes are fed as
//                 they are read and each row is handed on when complete, so
//                 memory holds one row; the first malformed byte ends the
//                 read with its line and column;
//   csv_columns   the header's names to the JSON keys of a film;
//   csv_film      one row to the JSON object of one film, lists split and
//                 numbers read, with where each value stood, for the rules of
//                 tools/json to check and convert as they do a JSON film.
// csv_cells holds the list and number syntax of a cell; csv_writer writes
// the table back. A table holds films only: the lists of entries linked to
// no film have no place in it.
//
// The parser is this layer's own, a state machine over bytes, rather than
// libcsv's: libcsv hands its callbacks no place in the input, trims spaces
// and tabs around unquoted cells unless told not to, checks neither UTF-8
// nor NUL bytes, and would be a second LGPL library in a static link.
//
// CsvTableReader is the whole read: bytes fed to the parser in turn (from a
// named encoding where one is given), the header read from the first row,
// then each further row handed on as a film as soon as it is complete.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tools/csv/csv_columns.h"
#include "tools/csv/csv_decoder.h"
#include "tools/csv/csv_film.h"
#include "tools/csv/csv_parser.h"

namespace velmora {

class CsvTableReader {
 public:
  // Called with the header once it is read, then with each film.
  using HeaderSink = std::function<void(const CsvHeader& header)>;
  using FilmSink = std::function<void(CsvFilm& film)>;
  CsvTableReader(HeaderSink header, FilmSink film);

  // Bytes in `encoding` from here on instead of UTF-8; false with the
  // reason for a name the converter does not know.
  bool Decode(const std::string& encoding, std::string& reason);

  // False once the input cannot be read as a table; Problem() says where
  // ("line L, column C: reason", or "line L: reason" for the encoding).
  bool Feed(std::string_view bytes);
  bool Finish();
  const std::string& Problem() const { return problem_; }
  char Separator() const { return parser_.Separator(); }

 private:
  bool Decoded(std::string_view bytes, bool last);
  void Row(CsvRow& row);

  HeaderSink headerSink_;
  FilmSink filmSink_;
  CsvParser parser_;
  CsvDecoder decoder_;
  bool decoding_ = false;
  std::string decoded_;
  CsvHeader header_;
  std::string problem_;
};

}  // namespace velmora
