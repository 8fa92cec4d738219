// SPDX-License-Identifier: MIT
// The read of a whole table of films: bytes fed to the parser in turn (from
// a named encoding where one is given), the header read from the first row,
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
