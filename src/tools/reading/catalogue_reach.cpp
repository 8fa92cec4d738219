// SPDX-License-Identifier: MIT
// The reach of each catalogue file, found without reading past it.
#include "tools/reading/catalogue_reach.h"

#include <algorithm>
#include <limits>

#include "store/capacities.h"
#include "store/readers.h"
#include "store/records.h"

namespace velmora {
namespace {

FileReach Bounded(const DataFiles& files, FileId id, int64_t end, const char* list = nullptr) {
  const DataFile& f = files.*MemberOf(id);
  FileReach reach{FileName(id), list, std::min(f.file.Size(), end), 0};
  reach.beyond = f.file.Size() - reach.end;
  return reach;
}

// An index file up to its reach of links; a partial record behind its last
// whole one is a finding of its own, not what lies beyond the reach.
FileReach LinksReach(const DataFiles& files, FileId id, int64_t links) {
  const DataFile& f = files.*MemberOf(id);
  return Bounded(files, id, links >= f.Records() ? f.file.Size() : links * f.unit);
}

// The entries a list load takes, in file order, until their nodes would need
// more than the browser's whole budget; the first entry that does not fit
// and everything behind it is never listed.
template <typename Rewind, typename Next>
FileReach TextReach(DataFiles& files, FileId id, const char* list, Rewind rewind, Next next) {
  size_t used = 0;
  rewind(files);
  for (TextItem item = next(files); item.pos >= 0; item = next(files)) {
    used += ListEntryCost(std::string_view(item.text).substr(0, kMaxTextLength));
    if (used > kListBudget) return Bounded(files, id, item.pos, list);
  }
  // The pass stands behind the last entry it read: at the end of the file,
  // or at the first position beyond 32 bits.
  return Bounded(files, id, (files.*MemberOf(id)).pos, list);
}

}  // namespace

CatalogueReach ReachOf(DataFiles& files) {
  CatalogueReach reach;
  reach.shows = Bounded(files, FileId::kShows, kMaxShows * kShowRecordSize);
  reach.descriptions = Bounded(files, FileId::kDescriptions,
                               (kMaxShows + kMostDescriptionRecords) * kDescRecordSize);
  reach.titles = TextReach(files, FileId::kTitles, "the title list", RewindTitles, ReadNextTitle);
  reach.stars = TextReach(files, FileId::kStars, "the actor list", RewindActors, ReadNextActor);
  reach.directors =
      TextReach(files, FileId::kDirectors, "the director list", RewindDirectors, ReadNextDirector);
  const IndexReach links = IndexReachOf(files);
  reach.starsIndex = LinksReach(files, FileId::kStarsIndex, links.actorLinks);
  reach.directorIndex = LinksReach(files, FileId::kDirectorIndex, links.directorLinks);
  reach.titlesIndex = LinksReach(files, FileId::kTitlesIndex, links.titleLinks);
  return reach;
}

std::vector<ReachFinding> ReachFindings(const CatalogueReach& reach) {
  std::vector<ReachFinding> findings;
  for (const FileReach* f :
       {&reach.shows, &reach.descriptions, &reach.titles, &reach.stars, &reach.directors,
        &reach.starsIndex, &reach.directorIndex, &reach.titlesIndex}) {
    if (f->beyond <= 0) continue;
    std::string what =
        std::to_string(f->beyond) + " bytes past the last position a record can address";
    if (f->list != nullptr) what += " or " + std::string(f->list) + " can hold";
    findings.push_back({f->name, f->end, what + ", not read"});
  }
  return findings;
}

}  // namespace velmora
