// SPDX-License-Identifier: MIT
// The contents of a catalogue, read through the store's own readers so that
// the dump holds what the browser would show, and handed on a show, a name
// or an entry at a time. Every file is read only as far as it can be reached
// (catalogue_reach.h); which entries of a text file the shows name is one
// bit per byte there.
#include <algorithm>
#include <limits>

#include "store/capacities.h"
#include "store/little_endian.h"
#include "store/readers.h"
#include "store/text_decoding.h"
#include "tools/reading/catalogue_reach.h"
#include "tools/reading/catalogue_reading.h"

namespace velmora {
namespace {

// The entries of a text file that something names, up to its reach: behind
// it nothing is listed, named or not.
class Named {
 public:
  explicit Named(const FileReach& reach) : bits_(static_cast<size_t>(reach.end), false) {}
  void Add(int64_t pos) {
    if (pos >= 0 && static_cast<uint64_t>(pos) < bits_.size())
      bits_[static_cast<size_t>(pos)] = true;
  }
  bool contains(int64_t pos) const {
    return pos >= 0 && static_cast<uint64_t>(pos) < bits_.size() && bits_[static_cast<size_t>(pos)];
  }

 private:
  std::vector<bool> bits_;
};

// The entries of one text file that are not named, in file order, up to
// the file's reach.
template <typename Next>
void Unnamed(const Named& named, const FileReach& reach, UnlinkedList list, Next next,
             const UnlinkedVisit& visit) {
  for (TextItem item = next(); item.pos >= 0 && item.pos < reach.end; item = next())
    if (!named.contains(item.pos)) visit(list, item.text);
}

// The positions of DIRECTOR.DAT's entries that a 16-bit director position
// can name and the director list holds.
class DirectorEntries {
 public:
  DirectorEntries(DataFiles& files, const FileReach& reach) {
    const int64_t end = std::min<int64_t>(reach.end, kSixteenBitLimit);
    RewindDirectors(files);
    for (TextItem item = ReadNextDirector(files); item.pos >= 0 && item.pos < end;
         item = ReadNextDirector(files))
      bits_[static_cast<size_t>(item.pos)] = true;
  }
  bool contains(uint16_t pos) const { return bits_[pos]; }

 private:
  std::vector<bool> bits_ = std::vector<bool>(kSixteenBitLimit, false);
};

// The directors linked to each show within DIRECTOR.IDX's reach, in file
// order: the first is the one the detail screen shows (FindDirectorOfShow
// gives it); the others list the show in the director list, which only a
// link naming one of its entries does, so the links to other positions
// behind the first are left out. Found in two passes rather than one scan
// per show, and kept as the two bytes of a link's position.
class ShowDirectors {
 public:
  ShowDirectors(DataFile& index, const FileReach& reach, const DirectorEntries& entries,
                int64_t shows)
      : first_(static_cast<size_t>(shows) + 1, 0) {
    std::vector<size_t> kept(static_cast<size_t>(shows), 0);
    Each(index, reach, [&](size_t showNo, uint16_t director) {
      if (kept[showNo] == 0 || entries.contains(director)) ++kept[showNo];
    });
    for (size_t s = 0; s < kept.size(); ++s) first_[s + 1] = first_[s] + kept[s];
    directors_.resize(first_.back());
    std::vector<size_t> next(first_.begin(), first_.end() - 1);
    Each(index, reach, [&](size_t showNo, uint16_t director) {
      if (next[showNo] == first_[showNo] || entries.contains(director))
        directors_[next[showNo]++] = director;
    });
  }
  size_t Count(size_t showNo) const { return first_[showNo + 1] - first_[showNo]; }
  int32_t Director(size_t showNo, size_t d) const { return directors_[first_[showNo] + d]; }

 private:
  template <typename Visit>
  void Each(DataFile& index, const FileReach& reach, Visit visit) {
    for (int64_t r = 0; r < reach.end / kDirectorLinkSize; ++r) {
      uint8_t link[kDirectorLinkSize];
      if (index.file.ReadAt(r * kDirectorLinkSize, link, sizeof link) != sizeof link) break;
      const size_t showNo = ReadLE16(link + 2);
      if (showNo + 1 < first_.size()) visit(showNo, ReadLE16(link));
    }
  }
  std::vector<size_t> first_;  // where each show's directors start, and the end
  std::vector<uint16_t> directors_;
};

// The casts as NextCastMember gives them: from a show's CastStart, the links
// of the show, passing over those of earlier shows, up to the first link of
// a later one. A scan of a show's cast may pass over most of STARS.IDX, as
// the detail screen's does; over all shows that would be the file's length
// times the shows, so the passing over goes by the highest show number of
// runs of 64, 4,096 and 262,144 links, held in a 32nd of the file.
class Casts {
 public:
  Casts(DataFile& index, const FileReach& reach)
      : index_(index),
        links_(std::min<int64_t>(reach.end / kActorLinkSize, std::numeric_limits<int32_t>::max())) {
    for (int64_t r = 0; r < links_; ++r) {
      const int32_t read = ShowAt(r);
      if (read < 0) break;
      const auto showNo = static_cast<uint16_t>(read);
      for (size_t level = 0; level < kLevels; ++level) {
        std::vector<uint16_t>& most = most_[level];
        const auto run = static_cast<size_t>(r >> kRunBits[level]);
        if (run == most.size()) most.push_back(showNo);
        most[run] = std::max(most[run], showNo);
      }
    }
  }

  // The next cast member of showNo from link `resume` on, as NextCastMember
  // gives it: the actor's position, or -1 at the end of the cast.
  int32_t Next(uint16_t showNo, int64_t& resume) {
    if (resume < 0 || resume > links_) return -1;
    const int64_t r = NextAtLeast(resume, showNo);
    if (r >= links_ || ShowAt(r) != showNo) return -1;
    resume = r + 1;
    return static_cast<int32_t>(ReadLE32(link_));
  }

 private:
  static constexpr size_t kLevels = 3;
  static constexpr int kRunBits[kLevels] = {6, 12, 18};

  // Reads link r into link_ and gives its show, or -1 where a file cut short
  // since it was opened no longer holds it: the links end there.
  int32_t ShowAt(int64_t r) {
    if (index_.file.ReadAt(r * kActorLinkSize, link_, kActorLinkSize) != kActorLinkSize) {
      links_ = std::min(links_, r);
      return -1;
    }
    return ReadLE16(link_ + 4);
  }

  // The first link from r on whose show is showNo or later, or links_.
  int64_t NextAtLeast(int64_t r, uint16_t showNo) {
    while (r < links_) {
      bool passed = false;
      for (size_t level = kLevels; level-- > 0 && !passed;) {
        const int bits = kRunBits[level];
        if ((r & ((int64_t{1} << bits) - 1)) == 0 &&
            most_[level][static_cast<size_t>(r >> bits)] < showNo) {
          r += int64_t{1} << bits;
          passed = true;
        }
      }
      if (passed) continue;
      if (ShowAt(r) >= showNo) return r;
      ++r;
    }
    return links_;
  }

  DataFile& index_;
  int64_t links_;
  std::vector<uint16_t> most_[kLevels];  // the highest show of each run
  uint8_t link_[kActorLinkSize] = {};
};

// One dump: what the shows name of each text file, noted as the shows are
// read, so that the entries they do not name follow.
class Dumper {
 public:
  Dumper(DataFiles& files, const CatalogueReach& reach)
      : files_(files),
        reach_(reach),
        titles_(reach_.titles),
        actors_(reach_.stars),
        directors_(reach_.directors),
        count_(std::min(files.shows.Records(), kMaxShows)),
        showDirectors_(files.directorIndex, reach_.directorIndex,
                       DirectorEntries(files, reach_.directors), count_),
        casts_(files.starsIndex, reach_.starsIndex) {}

  void Shows(const ShowVisit& visit) {
    for (int64_t s = 0; s < count_; ++s) VisitShow(static_cast<uint16_t>(s), visit);
  }

  void Unlinked(const UnlinkedVisit& visit) {
    RewindTitles(files_);
    Unnamed(
        titles_, reach_.titles, UnlinkedList::kTitles, [&] { return ReadNextTitle(files_); },
        visit);
    RewindActors(files_);
    Unnamed(
        actors_, reach_.stars, UnlinkedList::kActors, [&] { return ReadNextActor(files_); }, visit);
    RewindDirectors(files_);
    Unnamed(
        directors_, reach_.directors, UnlinkedList::kDirectors,
        [&] { return ReadNextDirector(files_); }, visit);
  }

 private:
  // The show's record, titles, first director and description.
  ShowSpec ShowOf(uint16_t showNo, const ShowRecord& record) {
    ShowSpec show;
    show.title = TitleAt(files_, record.TitlePos);
    titles_.Add(record.TitlePos);
    // A second alternate behind none is kept as such: the detail screen
    // does not show it, but it is the show's own title all the same.
    show.secondAltTitleOnly = record.AltTitle1 == kNoAltTitle && record.AltTitle2 != kNoAltTitle;
    for (uint16_t alt : {record.AltTitle1, record.AltTitle2}) {
      if (alt == kNoAltTitle) continue;
      show.altTitles.push_back(TitleAt(files_, alt));
      titles_.Add(alt);
    }
    show.year = record.Year;
    show.genre = record.Genre;
    show.rating = record.Rating;
    show.stars = record.Stars;
    show.runtime = record.Runtime;
    if (showDirectors_.Count(showNo) > 0) {
      const int32_t first = showDirectors_.Director(showNo, 0);
      show.director = DirectorAt(files_, first);
      directors_.Add(first);
    }
    ReadDescription(files_, record.DescStart, buffer_);
    size_t n = 0;
    while (n < buffer_.size() && buffer_[n] != 0) ++n;
    show.description.assign(reinterpret_cast<const char*>(buffer_.data()), n);
    return show;
  }

  // The lists of names, which may be as long as the index files, are
  // handed on as they are read; what the visit leaves of them is read after
  // it, so that every name they hold is noted.
  void VisitShow(uint16_t showNo, const ShowVisit& visit) {
    ShowRecord record;
    ReadShow(files_, showNo, record);
    const ShowSpec show = ShowOf(showNo, record);
    const size_t linked = showDirectors_.Count(showNo);
    size_t d = 1;
    const NameSource coDirectors = [&](std::string& name) {
      if (d >= linked) return false;
      const int32_t director = showDirectors_.Director(showNo, d++);
      name = DirectorAt(files_, director);
      directors_.Add(director);
      return true;
    };
    int64_t resume = record.CastStart;
    bool castOver = false;
    const NameSource cast = [&](std::string& name) {
      const int32_t actor = castOver ? -1 : casts_.Next(showNo, resume);
      if (actor < 0) {
        castOver = true;
        return false;
      }
      name = ActorAt(files_, actor);
      actors_.Add(actor);
      return true;
    };
    visit(show, coDirectors, cast);
    for (std::string rest; coDirectors(rest);) {
    }
    for (std::string rest; cast(rest);) {
    }
  }

  DataFiles& files_;
  const CatalogueReach reach_;
  Named titles_, actors_, directors_;
  const int64_t count_;
  const ShowDirectors showDirectors_;
  Casts casts_;
  DescriptionBuffer buffer_;
};

}  // namespace

void DumpCatalogue(DataFiles& files, const CatalogueReach& reach, const ShowVisit& visitShow,
                   const UnlinkedVisit& visitUnlinked) {
  Dumper dumper(files, reach);
  dumper.Shows(visitShow);
  dumper.Unlinked(visitUnlinked);
}

CatalogueSpec DumpCatalogue(DataFiles& files) {
  CatalogueSpec spec;
  DumpCatalogue(
      files, ReachOf(files),
      [&](const ShowSpec& show, const NameSource& coDirectors, const NameSource& cast) {
        ShowSpec& s = spec.shows.emplace_back(show);
        for (std::string name; coDirectors(name);) s.coDirectors.push_back(name);
        for (std::string name; cast(name);) s.cast.push_back(name);
      },
      [&](UnlinkedList list, const std::string& text) {
        (list == UnlinkedList::kTitles   ? spec.unlinkedTitles
         : list == UnlinkedList::kActors ? spec.unlinkedActors
                                         : spec.unlinkedDirectors)
            .push_back(text);
      });
  return spec;
}

}  // namespace velmora
