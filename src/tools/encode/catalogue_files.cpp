// SPDX-License-Identifier: MIT
// The eight files' names, in the order of a catalogue image's fields.
#include "tools/encode/catalogue_files.h"

namespace velmora {

const std::vector<std::string>& CatalogueFileNames() {
  static const std::vector<std::string> names = {"SHOWS.DAT",    "STARS.DAT",  "DESCPT.DAT",
                                                 "TITLES.DAT",   "DIRECTOR.DAT", "STARS.IDX",
                                                 "DIRECTOR.IDX", "TITLES.IDX"};
  return names;
}

std::vector<const std::string*> ImageFiles(const CatalogueImage& image) {
  return {&image.shows,     &image.stars,      &image.descriptions,  &image.titles,
          &image.directors, &image.starsIndex, &image.directorIndex, &image.titlesIndex};
}

}  // namespace velmora
