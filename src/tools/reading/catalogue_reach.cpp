// SPDX-License-Identifier: MIT
// The reach of each catalogue file, found without reading past it.
#include "tools/reading/catalogue_reach.h"

#include <algorithm>
#include <limits>

#include "picklist/pick_list.h"
#include "platform/pc/heap.h"
#include "store/readers.h"
#include "store/records.h"

namespace velmora {
namespace {


FileReach Bounded(const char* name, const DataFile& f, int64_t end, const char* list = nullptr) {
  FileReach reach{name, list, std::min(f.file.Size(), end), 0};
  reach.beyond = f.file.Size() - reach.end;
  return reach;
}

// An index file up to its reach of links; a partial record behind its last
// whole one is a finding of its own, not what lies beyond the reach.
FileReach LinksReach(const char* name, const DataFile& f, int64_t links) {
  return Bounded(name, f, links >= f.Records() ? f.file.Size() : links * f.unit);
}

// The entries a list load takes, in file order, until their nodes would need
// more than the browser's whole budget; the first entry that does not fit
// and everything behind it is never listed.
template <typename Rewind, typename Next>
FileReach TextReach(const char* name, const char* list, DataFiles& files, DataFile& f,
                    Rewind rewind, Next next) {
  size_t used = 0;
  rewind(files);
  for (TextItem item = next(files); item.pos >= 0; item = next(files)) {
    used += NodeSize(std::string_view(item.text).substr(0, kMaxTextLength));
    if (used > Heap::kProgramBudget) return Bounded(name, f, item.pos, list);
  }
  // The pass stands behind the last entry it read: at the end of the file,
  // or at the first position beyond 32 bits.
  return Bounded(name, f, f.pos, list);
}

}  // namespace

CatalogueReach ReachOf(DataFiles& files) {
  CatalogueReach reach;
  reach.shows = Bounded("SHOWS.DAT", files.shows, kMaxShows * kShowRecordSize);
  reach.descriptions = Bounded("DESCPT.DAT", files.descriptions,
                               (kMaxShows + kMostDescriptionRecords) * kDescRecordSize);
  reach.titles = TextReach("TITLES.DAT", "the title list", files, files.titles, RewindTitles,
                           ReadNextTitle);
  reach.stars =
      TextReach("STARS.DAT", "the actor list", files, files.stars, RewindActors, ReadNextActor);
  reach.directors = TextReach("DIRECTOR.DAT", "the director list", files, files.directors,
                              RewindDirectors, ReadNextDirector);
  const IndexReach links = IndexReachOf(files);
  reach.starsIndex = LinksReach("STARS.IDX", files.starsIndex, links.actorLinks);
  reach.directorIndex = LinksReach("DIRECTOR.IDX", files.directorIndex, links.directorLinks);
  reach.titlesIndex = LinksReach("TITLES.IDX", files.titlesIndex, links.titleLinks);
  return reach;
}

std::vector<ReachFinding> ReachFindings(const CatalogueReach& reach) {
  std::vector<ReachFinding> findings;
  for (const FileReach* f : {&reach.shows, &reach.descriptions, &reach.titles, &reach.stars,
                             &reach.directors, &reach.starsIndex, &reach.directorIndex,
                             &reach.titlesIndex}) {
    if (f->beyond <= 0) continue;
    std::string what =
        std::to_string(f->beyond) + " bytes past the last position a record can address";
    if (f->list != nullptr) what += " or " + std::string(f->list) + " can hold";
    findings.push_back({f->name, f->end, what + ", not read"});
  }
  return findings;
}

}  // namespace velmora
