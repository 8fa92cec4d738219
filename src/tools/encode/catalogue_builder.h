// SPDX-License-Identifier: MIT
// Building a catalogue: the exact inverse of the store's decoding. Shows go
// in as plain records with code page 437 texts; out come the eight files'
// bytes. Used by velmora-catalogue build, and by tests and benchmarks to
// make their catalogues in code.
#pragma once

#include <string>

#include "tools/encode/build_report.h"
#include "tools/encode/catalogue_files.h"
#include "tools/encode/catalogue_spec.h"
#include "tools/encode/stored_text.h"

namespace velmora {

// Encodes the catalogue; false when the format cannot carry it, with every
// refusal in the report. What the format carries but the browser shows
// badly is a warning: an empty title or name, stars above four, a genre or
// rating beyond its table, year 0, a second alternate title without a first,
// a title that opens no show.
bool BuildCatalogue(const CatalogueSpec& spec, CatalogueImage& image, BuildReport& report);

// For catalogues made in code: the refusals, one a line.
struct BuildError {
  std::string message;
  const std::string& Message() const { return message; }
};
bool BuildCatalogue(const CatalogueSpec& spec, CatalogueImage& image, BuildError& error);

}  // namespace velmora
