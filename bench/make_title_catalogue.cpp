// SPDX-License-Identifier: MIT
// Writes the title list benchmark's catalogue at the format's limits (45,590
// titles) into a directory, for timing the browser on it in a real terminal.
//
//   make_title_catalogue DIR
#include <cstdio>
#include <string>

#include "title_catalogue.h"
#include "tools/encode/catalogue_builder.h"
#include "tools/encode/catalogue_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_title_catalogue DIR\n");
    return 2;
  }
  const velmora::CatalogueSpec spec =
      velmora::bench::MakeTitleSpec(velmora::bench::kTitleLimitScale, 0);
  velmora::CatalogueImage image;
  velmora::BuildError error;
  if (!velmora::BuildCatalogue(spec, image, error)) {
    std::fprintf(stderr, "make_title_catalogue: %s\n", error.Message().c_str());
    return 1;
  }
  std::string message;
  if (!velmora::WriteCatalogue(image, argv[1], message)) {
    std::fprintf(stderr, "make_title_catalogue: %s\n", message.c_str());
    return 1;
  }
  size_t titles = spec.unlinkedTitles.size();
  for (const velmora::ShowSpec& show : spec.shows) titles += 1 + show.altTitles.size();
  std::printf("%zu shows, %zu titles\n", spec.shows.size(), titles);
  return 0;
}
