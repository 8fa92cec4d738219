// SPDX-License-Identifier: MIT
// The eight files of a catalogue as bytes, and their names.
#pragma once

#include <string>
#include <vector>

#include "store/records.h"

namespace velmora {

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

// The field of CatalogueImage that holds each file.
constexpr std::string CatalogueImage::*ImageMemberOf(FileId id) {
  return FileMember<CatalogueImage, std::string>(id);
}

// The eight file names and the files of an image, in the order of
// kCatalogueFiles.
const std::vector<std::string>& CatalogueFileNames();
std::vector<const std::string*> ImageFiles(const CatalogueImage& image);

}  // namespace velmora
