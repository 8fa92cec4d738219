// SPDX-License-Identifier: MIT
// The contents of a catalogue, read through the store's own readers so that
// the dump holds what the browser would show, and handed on a show or an
// entry at a time. The text files are read as far as they can be reached.
#include <algorithm>
#include <set>

#include "store/readers.h"
#include "store/text_decoding.h"
#include "tools/catalogue_reach.h"
#include "tools/catalogue_reading.h"

namespace velmora {
namespace {

constexpr int64_t kMaxShows = 65536;

// The entries of one text file that are not in `named`, in file order, up
// to the file's reach.
template <typename Next>
void Unnamed(const std::set<int32_t>& named, const FileReach& reach, UnlinkedList list,
             Next next, const UnlinkedVisit& visit) {
  for (TextItem item = next(); item.pos >= 0 && item.pos < reach.end; item = next())
    if (!named.contains(item.pos)) visit(list, item.text);
}

// The directors linked to each show, in file order: the first is the one
// the detail screen shows (FindDirectorOfShow gives it), the others list
// the show in the director list too. Found in one pass rather than one scan
// per show.
std::vector<std::vector<int32_t>> ShowDirectors(DataFile& index, int64_t shows) {
  std::vector<std::vector<int32_t>> directors(static_cast<size_t>(shows));
  for (int64_t r = 0; r < index.Records(); ++r) {
    uint8_t link[kDirectorLinkSize];
    if (index.file.ReadAt(r * kDirectorLinkSize, link, sizeof link) != sizeof link) break;
    const int32_t director = link[0] | link[1] << 8;
    const size_t showNo = static_cast<size_t>(link[2] | link[3] << 8);
    if (showNo < directors.size()) directors[showNo].push_back(director);
  }
  return directors;
}

}  // namespace

void DumpCatalogue(DataFiles& files, const ShowVisit& visitShow,
                   const UnlinkedVisit& visitUnlinked) {
  const CatalogueReach reach = ReachOf(files);
  std::set<int32_t> titles, actors, directors;
  const int64_t count = std::min(files.shows.Records(), kMaxShows);
  const std::vector<std::vector<int32_t>> showDirectors =
      ShowDirectors(files.directorIndex, count);
  DescriptionBuffer buffer;
  for (int64_t s = 0; s < count; ++s) {
    const auto showNo = static_cast<uint16_t>(s);
    ShowRecord record;
    ReadShow(files, showNo, record);
    ShowSpec show;
    show.title = TitleAt(files, record.TitlePos);
    titles.insert(record.TitlePos);
    // A second alternate behind none is kept as such: the detail screen
    // does not show it, but it is the show's own title all the same.
    show.secondAltTitleOnly = record.AltTitle1 == kNoAltTitle && record.AltTitle2 != kNoAltTitle;
    for (uint16_t alt : {record.AltTitle1, record.AltTitle2}) {
      if (alt == kNoAltTitle) continue;
      show.altTitles.push_back(TitleAt(files, alt));
      titles.insert(alt);
    }
    show.year = record.Year;
    show.genre = record.Genre;
    show.rating = record.Rating;
    show.stars = record.Stars;
    show.runtime = record.Runtime;

    const std::vector<int32_t>& linked = showDirectors[static_cast<size_t>(s)];
    for (size_t d = 0; d < linked.size(); ++d) {
      (d == 0 ? show.director : show.coDirectors.emplace_back()) = DirectorAt(files, linked[d]);
      directors.insert(linked[d]);
    }
    int32_t resume = record.CastStart;
    for (int32_t actor = NextCastMember(files, showNo, resume); actor >= 0;
         actor = NextCastMember(files, showNo, resume)) {
      show.cast.push_back(ActorAt(files, actor));
      actors.insert(actor);
    }
    ReadDescription(files, record.DescStart, buffer);
    size_t n = 0;
    while (n < buffer.size() && buffer[n] != 0) ++n;
    show.description.assign(reinterpret_cast<const char*>(buffer.data()), n);
    visitShow(show);
  }
  RewindTitles(files);
  Unnamed(titles, reach.titles, UnlinkedList::kTitles, [&] { return ReadNextTitle(files); },
          visitUnlinked);
  RewindActors(files);
  Unnamed(actors, reach.stars, UnlinkedList::kActors, [&] { return ReadNextActor(files); },
          visitUnlinked);
  RewindDirectors(files);
  Unnamed(directors, reach.directors, UnlinkedList::kDirectors,
          [&] { return ReadNextDirector(files); }, visitUnlinked);
}

CatalogueSpec DumpCatalogue(DataFiles& files) {
  CatalogueSpec spec;
  DumpCatalogue(
      files, [&](const ShowSpec& show) { spec.shows.push_back(show); },
      [&](UnlinkedList list, const std::string& text) {
        (list == UnlinkedList::kTitles   ? spec.unlinkedTitles
         : list == UnlinkedList::kActors ? spec.unlinkedActors
                                         : spec.unlinkedDirectors)
            .push_back(text);
      });
  return spec;
}

}  // namespace velmora
