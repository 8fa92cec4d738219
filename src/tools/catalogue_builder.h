// Writing a catalogue: the exact inverse of the store's decoding. Shows go in
// as plain records with code page 437 texts; out come the eight files' bytes.
// Used by velmora-catalogue build, and by tests and benchmarks to make their
// catalogues in code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// One show, with its texts in code page 437 (not yet scrambled or coded).
struct ShowSpec {
  std::string title;
  std::vector<std::string> altTitles;  // none, one or two
  uint16_t year = 0;
  uint8_t genre = 0;   // index into the genre table
  uint8_t rating = 0;  // index into the rating table
  uint8_t stars = 0;   // tenths of a star
  uint8_t runtime = 0; // minutes, 0 unknown
  std::string director;            // empty: no director link
  std::vector<std::string> cast;   // in billing order
  std::string description;
};

struct CatalogueSpec {
  std::vector<ShowSpec> shows;
  // Entries that belong to no show: stored in their files, linked nowhere.
  std::vector<std::string> unlinkedTitles;
  std::vector<std::string> unlinkedActors;
  std::vector<std::string> unlinkedDirectors;
};

// The contents of the eight files.
struct CatalogueImage {
  std::string shows;          // SHOWS.DAT
  std::string stars;          // STARS.DAT
  std::string descriptions;   // DESCPT.DAT
  std::string titles;         // TITLES.DAT
  std::string directors;      // DIRECTOR.DAT
  std::string starsIndex;     // STARS.IDX
  std::string directorIndex;  // DIRECTOR.IDX
  std::string titlesIndex;    // TITLES.IDX
};

// Why a catalogue cannot be written: which show (its number and title), which
// field, and the reason.
struct BuildError {
  int show = -1;  // index into CatalogueSpec::shows, -1 for the catalogue as a whole
  std::string title;
  std::string field;
  std::string reason;
  std::string Message() const;
};

// Encodes the catalogue; false with the first error when the format cannot
// carry it.
bool BuildCatalogue(const CatalogueSpec& spec, CatalogueImage& image, BuildError& error);

// The eight file names, in the order of CatalogueImage's fields.
const std::vector<std::string>& CatalogueFileNames();
std::vector<const std::string*> ImageFiles(const CatalogueImage& image);

// Writes the eight files into dir (created if missing) all or nothing: they
// are written into a fresh directory beside it and moved into place only when
// every one is complete. False with a message otherwise.
bool WriteCatalogue(const CatalogueImage& image, const std::string& dir, std::string& error);

}  // namespace velmora
