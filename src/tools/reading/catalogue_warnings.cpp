// SPDX-License-Identifier: MIT
// The warnings of an existing catalogue: what the format holds and the
// browser shows badly, the same things a build warns of. Read in one pass
// over each file as far as it can be reached, holding only which titles are
// linked: the shows and titles through the store's readers, the names from
// their stored bytes.
#include <algorithm>
#include <string_view>

#include "store/description_decoder.h"
#include "store/little_endian.h"
#include "store/readers.h"
#include "store/records.h"
#include "store/show_tables.h"
#include "store/text_decoding.h"
#include "tools/encode/text_encoding.h"
#include "tools/findings/listed_count.h"
#include "tools/findings/show_warnings.h"
#include "tools/reading/catalogue_reach.h"
#include "tools/reading/catalogue_reading.h"

namespace velmora {
namespace {

constexpr size_t kPerKind = 20;  // lines of one kind in one file, then a count

// Of each kind of warning about one file the first kPerKind are listed and
// the rest counted. A line is made only when it is listed, since a damaged
// file may give a warning for each of its bytes.
class Warnings {
 public:
  // kind: what the summary line calls the rest, "empty titles"
  template <typename MakeLine>
  void Add(const char* file, const char* kind, MakeLine makeLine) {
    if (CountOf(file, kind).Count())
      lines_.push_back("warning: " + std::string(file) + " " + makeLine());
  }
  std::vector<std::string> Take() {
    for (const Kind& k : kinds_)
      if (k.count.Unlisted() > 0)
        lines_.push_back("warning: " + std::string(k.file) + ": and " +
                         std::to_string(k.count.Unlisted()) + " more " + std::string(k.kind));
    return std::move(lines_);
  }

 private:
  struct Kind {
    std::string_view file, kind;
    ListedCount count{kPerKind};
  };
  ListedCount& CountOf(std::string_view file, std::string_view kind) {
    for (Kind& k : kinds_)
      if (k.file == file && k.kind == kind) return k.count;
    return kinds_.emplace_back(Kind{file, kind}).count;
  }

  std::vector<std::string> lines_;
  std::vector<Kind> kinds_;  // a few, in the order they came
};

std::string Record(int64_t n) { return "record " + std::to_string(n) + ": "; }
std::string Byte(int64_t n) { return "byte " + std::to_string(n) + ": "; }

void Shows(DataFiles& files, Warnings& out) {
  const char* shows = FileName(FileId::kShows);
  const int64_t count = std::min(files.shows.Records(), kMaxShows);
  for (int64_t s = 0; s < count; ++s) {
    ShowRecord r;
    ReadShow(files, static_cast<uint16_t>(s), r);
    if (SecondAltTitleAlone(r.AltTitle1 != kNoAltTitle, r.AltTitle2 != kNoAltTitle))
      out.Add(shows, "second alternate titles without a first", [&] {
        return Record(s) +
               "AltTitle2 without an AltTitle1: the title is listed in search results and year "
               "drill-downs, though the detail screen does not show it";
      });
    if (YearUnknown(r.Year))
      out.Add(shows, "shows of year 0",
              [&] { return Record(s) + "year 0, which the year list shows as 0"; });
    if (GenreBeyondTable(r.Genre))
      out.Add(shows, "genres beyond the table",
              [&] { return Record(s) + GenreBeyondTableText(r.Genre); });
    if (RatingBeyondTable(r.Rating))
      out.Add(shows, "ratings beyond the table",
              [&] { return Record(s) + RatingBeyondTableText(r.Rating); });
    if (StarsAboveScale(r.Stars))
      out.Add(shows, "shows of more than 4.0 stars",
              [&] { return Record(s) + StarsAboveScaleText(r.Stars); });
  }
}

// The titles that no link of TITLES.IDX names; the linked ones are held as
// one bit per byte of TITLES.DAT that can be reached, where alone an entry
// can start.
void Titles(DataFiles& files, const FileReach& reach, const FileReach& indexReach, Warnings& out) {
  std::vector<bool> linked(static_cast<size_t>(reach.end), false);
  DataFile& index = files.titlesIndex;
  for (int64_t r = 0; r < indexReach.end / kTitleLinkSize; ++r) {
    uint8_t link[kTitleLinkSize];
    if (index.file.ReadAt(r * kTitleLinkSize, link, sizeof link) != sizeof link) break;
    const auto pos = static_cast<int32_t>(ReadLE32(link));
    if (pos >= 0 && static_cast<size_t>(pos) < linked.size())
      linked[static_cast<size_t>(pos)] = true;
  }
  const char* titles = FileName(FileId::kTitles);
  RewindTitles(files);
  for (TextItem t = ReadNextTitle(files); t.pos >= 0 && t.pos < reach.end;
       t = ReadNextTitle(files)) {
    if (ListedBlank(t.text))
      out.Add(titles, "empty titles", [&] { return Byte(t.pos) + kEmptyTitleText; });
    if (static_cast<size_t>(t.pos) >= linked.size() || !linked[static_cast<size_t>(t.pos)])
      out.Add(titles, "titles without a link", [&] {
        return Byte(t.pos) + "title \"" + PrintableUtf8(Cp437ToUtf8(t.text)) +
               "\" has no link in " + FileName(FileId::kTitlesIndex) +
               ": listed, but opens nothing";
      });
  }
}

// Whether a name's stored bytes, scrambled with the key of its stored
// length, decode to nothing: none is a character or a code that the name
// dictionary holds.
bool NameEmpty(std::string_view stored, size_t length) {
  for (char c : store_detail::XorBytes(stored, store_detail::ScrambleKey(length))) {
    const auto b = static_cast<uint8_t>(c);
    if (b < kNameCodeFirst || !NameDictionary(b).empty()) return false;
  }
  return true;
}

// The empty names up to the file's reach, entry by entry as the readers walk
// it, each told from its stored bytes without expanding it.
void Names(DataFiles& files, FileId id, const FileReach& reach, Warnings& out) {
  DataFile& f = files.*MemberOf(id);
  const char* file = FileName(id);
  char stored[kMaxTextLength];
  for (int64_t pos = kFirstEntry; pos < reach.end;) {
    uint8_t length = 0;
    f.file.ReadAt(pos, &length, 1);
    const size_t got = f.file.ReadAt(pos + 1, reinterpret_cast<uint8_t*>(stored), length);
    if (NameEmpty(std::string_view(stored, got), length))
      out.Add(file, "empty names", [&] { return Byte(pos) + kEmptyNameText; });
    pos += 1 + length;
  }
}

}  // namespace

std::vector<std::string> CatalogueWarnings(DataFiles& files) {
  return CatalogueWarnings(files, ReachOf(files));
}

std::vector<std::string> CatalogueWarnings(DataFiles& files, const CatalogueReach& reach) {
  Warnings out;
  Shows(files, out);
  Titles(files, reach.titles, reach.titlesIndex, out);
  Names(files, FileId::kStars, reach.stars, out);
  Names(files, FileId::kDirectors, reach.directors, out);
  return out.Take();
}

}  // namespace velmora
