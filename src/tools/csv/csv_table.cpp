// SPDX-License-Identifier: MIT
// The table reader: decoder, parser, header and films in one stream.
#include "tools/csv/csv_table.h"

#include <utility>

namespace velmora {

// Passes bytes through the optional decoder into the parser, which calls Row back during its own
// Feed or Finish, so the sinks run before those return. The first failure stays in problem_ and
// stops later calls. The callback holds this, so a moved or copied reader would still report to
// the old object.
CsvTableReader::CsvTableReader(HeaderSink header, FilmSink film)
    : headerSink_(std::move(header)),
      filmSink_(std::move(film)),
      parser_([this](CsvRow& row) { Row(row); }) {}

bool CsvTableReader::Decode(const std::string& encoding, std::string& reason) {
  decoding_ = decoder_.Open(encoding, reason);
  return decoding_;
}

void CsvTableReader::Row(CsvRow& row) {
  if (row.number == 0) {
    header_ = ReadHeader(row);
    headerSink_(header_);
    return;
  }
  CsvFilm film = FilmFromRow(row, header_, parser_.Separator());
  filmSink_(film);
}

bool CsvTableReader::Decoded(std::string_view bytes, bool last) {
  decoded_.clear();
  std::string reason;
  if (!decoder_.Decode(bytes, last, decoded_, reason)) {
    problem_ = reason;
    return false;
  }
  return true;
}

bool CsvTableReader::Feed(std::string_view bytes) {
  if (!problem_.empty()) return false;
  if (decoding_) {
    if (!Decoded(bytes, false)) return false;
    // The view points into decoded_, which the next Decoded call clears.
    bytes = decoded_;
  }
  if (!parser_.Feed(bytes)) problem_ = parser_.Error().Message();
  return problem_.empty();
}

bool CsvTableReader::Finish() {
  if (!problem_.empty()) return false;
  // The decoder's last output must reach the parser before the parser's own Finish closes the
  // final row.
  if (decoding_ && !(Decoded({}, true) && parser_.Feed(decoded_))) {
    if (problem_.empty()) problem_ = parser_.Error().Message();
    return false;
  }
  if (!parser_.Finish()) problem_ = parser_.Error().Message();
  return problem_.empty();
}

}  // namespace velmora
