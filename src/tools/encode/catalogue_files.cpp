// SPDX-License-Identifier: MIT
// The eight files' names, in the order of a catalogue image's fields.
#include "tools/encode/catalogue_files.h"

namespace velmora {

const std::vector<std::string>& CatalogueFileNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const CatalogueFile& file : kCatalogueFiles) all.emplace_back(file.name);
    return all;
  }();
  return names;
}

std::vector<const std::string*> ImageFiles(const CatalogueImage& image) {
  std::vector<const std::string*> files;
  for (const CatalogueFile& file : kCatalogueFiles)
    files.push_back(&(image.*ImageMemberOf(file.id)));
  return files;
}

}  // namespace velmora
