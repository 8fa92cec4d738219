// SPDX-License-Identifier: MIT
// A catalogue read from its CSV form: the table read as a stream, each row
// made into the JSON object of a film and read by the rules of the JSON
// source's films, so that what JSON refuses, warns of, converts or
// transliterates a table does alike. A table holds films only: a catalogue
// built from one has no unlinked entries.
//
// Each note about a film names its place in the table: the line the cell
// stands on (a row's cells stand on later lines once one holds a line
// break), the film's title, the column by its heading, the value's place in
// a list cell and the value itself: `line 4 "Them!", column "Year"
// "19x4": must be a whole number`.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tools/encode/catalogue_builder.h"
#include "tools/json/catalogue_json.h"

namespace velmora {

// Reads the table from bytes in `encoding` (UTF-8 when empty). kNotJson,
// with one refusal, for bytes that are no table (malformed, empty, not in
// their encoding, or an encoding the converter does not know), beside the
// refusals of the rows read before; kRefused when a row or the header is
// refused. The report names the places of the build's later notes too.
SourceRead CatalogueFromCsv(std::string_view bytes, const std::string& encoding,
                            CatalogueSpec& spec, BuildReport& report,
                            const SourceOptions& options = {});

// The same from a source read as a stream, so that no more of it is held
// than a row: `pieces` hands each piece of the bytes to `take` in turn,
// stopping when it returns false, and gives false when the source could not
// be read to its end (kNotJson then, with no refusal: its caller says why).
using TakePiece = std::function<bool(std::string_view piece)>;
using CsvPieces = std::function<bool(const TakePiece& take)>;
SourceRead CatalogueFromCsv(const CsvPieces& pieces, const std::string& encoding,
                            CatalogueSpec& spec, BuildReport& report,
                            const SourceOptions& options = {});

}  // namespace velmora
