// SPDX-License-Identifier: MIT
// Writes the title list benchmark's catalogue at the format's limits (45,590
// titles) into a directory, for timing the browser on it in a real terminal.
//
//   make_title_catalogue DIR
#include <cstdio>
#include <string>

#include "title_catalogue.h"
#include "write_catalogue.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_title_catalogue DIR\n");
    return 2;
  }
  const velmora::CatalogueSpec spec =
      velmora::bench::MakeTitleSpec(velmora::bench::kTitleLimitScale, 0);
  velmora::CatalogueImage image;
  if (!velmora::bench::BuildAndWrite(spec, argv[1], "make_title_catalogue", image)) return 1;
  size_t titles = spec.unlinkedTitles.size();
  for (const velmora::ShowSpec& show : spec.shows) titles += 1 + show.altTitles.size();
  std::printf("%zu shows, %zu titles\n", spec.shows.size(), titles);
  return 0;
}
