// Writing a catalogue: the exact inverse of the store's decoding. Shows go in
// as plain records with code page 437 texts; out come the eight files' bytes.
// Used by velmora-catalogue build, and by tests and benchmarks to make their
// catalogues in code.
#pragma once

#include <cstdint>
#include <functional>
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

// Called after each step of a write: 0 to 7 when that file is written, 8 to
// 15 when file step - 8 is in place. For tests, which interrupt a write there.
using WriteStep = std::function<void(int step)>;

// Writes the eight files into dir (created if missing) all or nothing: they
// are written into a fresh hidden directory on dir's own file system (inside
// dir when it exists, beside it when not) and moved into place only when
// every one is complete. In an existing dir each file replaces the one the
// browser would read, under that file's name in whatever case it is spelled.
// SIGINT, SIGTERM and SIGHUP are held back meanwhile: one that comes before
// the files move in removes the temporaries and leaves dir as it was, one
// that comes later lets the move finish; either way it takes effect when
// WriteCatalogue returns. False with a message otherwise ("not a directory"
// where dir or a directory above it is a file).
bool WriteCatalogue(const CatalogueImage& image, const std::string& dir, std::string& error,
                    const WriteStep& afterStep = {});

}  // namespace velmora
