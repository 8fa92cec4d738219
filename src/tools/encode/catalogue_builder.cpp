// SPDX-License-Identifier: MIT
// Encoding a catalogue into the bytes of its eight files.
#include "tools/encode/catalogue_builder.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "store/capacities.h"
#include "store/little_endian.h"
#include "store/records.h"
#include "store/show_tables.h"
#include "store/text_decoding.h"
#include "tools/encode/text_encoding.h"
#include "tools/findings/show_warnings.h"

namespace velmora {
namespace {

const std::string kTextFileHeader(kFirstEntry, '\0');

void Put16(std::string& out, uint16_t v) {
  uint8_t bytes[2];
  WriteLE16(bytes, v);
  out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void Put32(std::string& out, uint32_t v) {
  uint8_t bytes[4];
  WriteLE32(bytes, v);
  out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Appends one text entry, returning its TextPos.
int64_t AppendEntry(std::string& file, std::string_view stored) {
  int64_t pos = static_cast<int64_t>(file.size());
  file += static_cast<char>(stored.size());
  file += stored;
  return pos;
}

// A file of name entries, each distinct name stored once; names linked
// again are found through the set of the distinct ones.
class NameFile {
 public:
  explicit NameFile(const TextCompressor& compressor) : compressor_(compressor) {}

  std::string bytes = kTextFileHeader;
  size_t listBytes = 0;  // what the browser's list of the names takes

  int64_t Add(std::string_view name) {
    const auto [n, added] = names_.Insert(name);
    if (added) positions_.push_back(Append(name));
    return positions_[n];
  }
  void AddUnlinked(std::string_view name) { Append(name); }

 private:
  int64_t Append(std::string_view name) {
    listBytes += ListEntryCost(name);
    return AppendEntry(bytes, Scramble(compressor_.Name(name)));
  }

  const TextCompressor& compressor_;
  TextSet names_;                   // the distinct names linked, as given
  std::vector<int64_t> positions_;  // the TextPos of each, by its number
};

// The show being built: its spec, its number from 1 for the report and from
// 0 for its links, and the record its parts fill in.
struct Film {
  const ShowSpec& show;
  int n;
  uint16_t showNo;
  ShowRecord record;
};

// One build: the files as they grow, each part of each film checked and
// stored in turn, every refusal and warning into the report.
class Builder {
 public:
  explicit Builder(BuildReport& report) : report_(report) { out_.titles = kTextFileHeader; }

  // Room for every link at once: the indexes of a catalogue of millions of
  // links would otherwise pass through copies up to twice their size.
  void Reserve(const CatalogueSpec& spec);
  void AddShow(const ShowSpec& show, size_t s);
  void AddUnlinked(const CatalogueSpec& spec);
  // Refuses what the browser cannot hold as a whole: a text file of more
  // than 2 GiB, a list beyond its memory.
  void CheckTotals();
  CatalogueImage Take();

 private:
  // Notes name a film by its title as the source wrote it when the source
  // reader gave it, else by the title given here.
  SourceNote Note(const Film* film, std::string field, size_t entry, std::string reason);
  // Every text goes through one check; an empty title or name is taken
  // with a warning.
  bool TextFits(const Film* film, const char* field, size_t entry, std::string_view text,
                TextKind kind, std::string* descriptionCodes = nullptr);

  bool AltTitlesFit(const Film& film);
  void WarnOfCodes(const Film& film);
  void AddTitles(Film& film);
  void AddDirectors(const Film& film);
  void AddCast(Film& film);
  bool AddDescription(Film& film);
  void Pack(const Film& film);

  BuildReport& report_;
  CatalogueImage out_;
  TextCompressor compressor_;
  NameFile actors_{compressor_};
  NameFile directors_{compressor_};
  size_t titleListBytes_ = 0;
};

SourceNote Builder::Note(const Film* film, std::string field, size_t entry, std::string reason) {
  if (film != nullptr && !report_.Named(film->n))
    report_.NameFilm(film->n, Cp437ToUtf8(film->show.title));
  return SourceNote{film == nullptr ? 0 : film->n, std::move(field), entry, std::move(reason)};
}

bool Builder::TextFits(const Film* film, const char* field, size_t entry, std::string_view text,
                       TextKind kind, std::string* descriptionCodes) {
  std::string refusal;
  if (!CanStore(compressor_, text, kind, refusal, descriptionCodes)) {
    report_.Refuse(Note(film, field, entry, refusal));
    return false;
  }
  if (kind != TextKind::kDescription && ListedBlank(text))
    report_.Warn(
        Note(film, field, entry, kind == TextKind::kTitle ? kEmptyTitleText : kEmptyNameText));
  return true;
}

void Builder::Reserve(const CatalogueSpec& spec) {
  size_t castLinks = 0, directorLinks = 0;
  for (const ShowSpec& show : spec.shows) {
    castLinks += show.cast.size();
    directorLinks += show.director.empty() ? 0 : 1 + show.coDirectors.size();
  }
  out_.starsIndex.reserve(castLinks * kActorLinkSize);
  out_.directorIndex.reserve(directorLinks * kDirectorLinkSize);
  out_.shows.reserve(spec.shows.size() * kShowRecordSize);
}

void Builder::AddShow(const ShowSpec& show, size_t s) {
  Film film{show, static_cast<int>(s) + 1, static_cast<uint16_t>(s), {}};
  // A film with more alternate titles than its record holds is refused
  // whole, and its other parts are not looked at.
  if (!AltTitlesFit(film)) return;
  WarnOfCodes(film);
  AddTitles(film);
  AddDirectors(film);
  AddCast(film);
  // A film whose description is refused is refused whole: its record is
  // not packed. Either refusal fails the build.
  if (!AddDescription(film)) return;
  Pack(film);
}

bool Builder::AltTitlesFit(const Film& film) {
  const ShowSpec& show = film.show;
  const size_t altMost = show.secondAltTitleOnly ? 1 : 2;
  if (show.altTitles.size() <= altMost) return true;
  report_.Refuse(Note(&film, "altTitles", 0,
                      std::to_string(show.altTitles.size()) + " alternate titles, at most " +
                          (show.secondAltTitleOnly ? "one behind none" : "2") + " fit"));
  return false;
}

void Builder::WarnOfCodes(const Film& film) {
  const ShowSpec& show = film.show;
  const size_t alts = show.altTitles.size();
  const bool hasFirst = !show.secondAltTitleOnly && alts >= 1;
  const bool hasSecond = show.secondAltTitleOnly ? alts >= 1 : alts >= 2;
  if (SecondAltTitleAlone(hasFirst, hasSecond))
    report_.Warn(Note(&film, "altTitles", 2,
                      "a second alternate title without a first: listed in search results and "
                      "year drill-downs, but not shown on the detail screen"));
  if (GenreBeyondTable(show.genre))
    report_.Warn(Note(&film, "genre", 0, GenreBeyondTableText(show.genre)));
  if (RatingBeyondTable(show.rating))
    report_.Warn(Note(&film, "rating", 0, RatingBeyondTableText(show.rating)));
  if (StarsAboveScale(show.stars))
    report_.Warn(Note(&film, "stars", 0, StarsAboveScaleText(show.stars)));
  if (YearUnknown(show.year))
    report_.Warn(Note(&film, "year", 0, "year 0, listed as 0 (no year known)"));
}

// The main title and the alternates, each linked to the show.
void Builder::AddTitles(Film& film) {
  const ShowSpec& show = film.show;
  for (size_t a = 0; a <= show.altTitles.size(); ++a) {
    const std::string_view text = a == 0 ? show.title : show.altTitles[a - 1];
    const char* field = a == 0 ? "title" : "altTitles";
    const size_t slotNo = a == 0 ? 0 : (show.secondAltTitleOnly ? 2 : a);
    if (!TextFits(&film, field, slotNo, text, TextKind::kTitle)) continue;
    const auto pos = static_cast<int64_t>(out_.titles.size());
    const int64_t limit = a == 0 ? kSixteenBitLimit : kSixteenBitLimit - 1;
    if (pos >= limit) {
      report_.Refuse(Note(&film, field, slotNo,
                          "stored at byte " + std::to_string(pos) +
                              " of TITLES.DAT, beyond the show record's 16-bit positions"));
      continue;
    }
    AppendEntry(out_.titles, Scramble(text));
    titleListBytes_ += ListEntryCost(text);
    Put32(out_.titlesIndex, static_cast<uint32_t>(pos));
    Put16(out_.titlesIndex, film.showNo);
    ShowRecord& r = film.record;
    uint16_t& slot = slotNo == 0 ? r.TitlePos : (slotNo == 1 ? r.AltTitle1 : r.AltTitle2);
    slot = static_cast<uint16_t>(pos);
  }
}

// The first director, whom the detail screen shows, then the others, each a
// link of its own.
void Builder::AddDirectors(const Film& film) {
  const ShowSpec& show = film.show;
  if (show.director.empty() && !show.coDirectors.empty())
    report_.Refuse(Note(&film, "coDirectors", 0,
                        "co-directors without a director: the first is named in \"director\""));
  // The readers follow DIRECTOR.IDX no further than this many links a show.
  const size_t directors = show.coDirectors.size() + 1;
  if (directors > static_cast<size_t>(kMostDirectorsPerShow)) {
    report_.Refuse(Note(&film, "coDirectors", 0,
                        std::to_string(directors) + " directors, at most " +
                            std::to_string(kMostDirectorsPerShow) + " fit"));
    return;
  }
  for (size_t d = 0; d <= show.coDirectors.size() && !show.director.empty(); ++d) {
    const std::string_view name = d == 0 ? show.director : show.coDirectors[d - 1];
    const char* field = d == 0 ? "director" : "coDirectors";
    if (!TextFits(&film, field, d, name, TextKind::kName)) continue;
    const int64_t pos = directors_.Add(name);
    if (pos >= kSixteenBitLimit) {
      report_.Refuse(Note(&film, field, d,
                          "stored at byte " + std::to_string(pos) +
                              " of DIRECTOR.DAT, beyond the director links' 16-bit positions"));
      continue;
    }
    Put16(out_.directorIndex, static_cast<uint16_t>(pos));
    Put16(out_.directorIndex, film.showNo);
  }
}

void Builder::AddCast(Film& film) {
  const ShowSpec& show = film.show;
  // The readers follow a cast no further than this many links from the last
  // CastStart, and a CastStart is 32 signed bits.
  if (show.cast.size() > static_cast<size_t>(kMostCastPerShow)) {
    report_.Refuse(Note(&film, "cast", 0,
                        std::to_string(show.cast.size()) + " names, at most " +
                            std::to_string(kMostCastPerShow) + " fit"));
    return;
  }
  const size_t castStart = out_.starsIndex.size() / kActorLinkSize;
  if (castStart > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    report_.Refuse(Note(&film, "cast", 0,
                        "starts at link " + std::to_string(castStart) +
                            " of STARS.IDX, beyond the show record's 32-bit CastStart"));
    return;
  }
  film.record.CastStart = static_cast<int32_t>(castStart);
  size_t c = 0;
  for (std::string_view name : show.cast) {
    if (!TextFits(&film, "cast", ++c, name, TextKind::kName)) continue;
    Put32(out_.starsIndex, static_cast<uint32_t>(actors_.Add(name)));
    Put16(out_.starsIndex, film.showNo);
  }
}

bool Builder::AddDescription(Film& film) {
  std::string codes;
  if (!TextFits(&film, "description", 0, film.show.description, TextKind::kDescription, &codes))
    return false;
  const auto descStart = static_cast<int64_t>(out_.descriptions.size() / kDescRecordSize);
  if (descStart >= kSixteenBitLimit) {
    report_.Refuse(Note(&film, "description", 0,
                        "starts at record " + std::to_string(descStart) +
                            " of DESCPT.DAT, beyond the show record's 16-bit DescStart"));
    return false;
  }
  codes.resize(PaddedDescriptionSize(codes.size()), '\0');
  out_.descriptions += ScrambleDescription(codes);
  film.record.DescStart = static_cast<uint16_t>(descStart);
  return true;
}

void Builder::Pack(const Film& film) {
  ShowRecord record = film.record;
  record.Rating = film.show.rating;
  record.Stars = film.show.stars;
  record.Runtime = film.show.runtime;
  record.Year = film.show.year;
  record.Genre = film.show.genre;
  uint8_t bytes[kShowRecordSize];
  PackShowRecord(record, bytes);
  out_.shows.append(reinterpret_cast<const char*>(bytes), kShowRecordSize);
}

void Builder::AddUnlinked(const CatalogueSpec& spec) {
  for (size_t i = 0; i < spec.unlinkedTitles.size(); ++i) {
    if (!TextFits(nullptr, "unlinkedTitles", i + 1, spec.unlinkedTitles[i], TextKind::kTitle))
      continue;
    report_.Warn({0, "unlinkedTitles", i + 1, "a title of no film: listed, but opens nothing"});
    AppendEntry(out_.titles, Scramble(spec.unlinkedTitles[i]));
    titleListBytes_ += ListEntryCost(spec.unlinkedTitles[i]);
  }
  for (size_t i = 0; i < spec.unlinkedActors.size(); ++i)
    if (TextFits(nullptr, "unlinkedActors", i + 1, spec.unlinkedActors[i], TextKind::kName))
      actors_.AddUnlinked(spec.unlinkedActors[i]);
  for (size_t i = 0; i < spec.unlinkedDirectors.size(); ++i)
    if (TextFits(nullptr, "unlinkedDirectors", i + 1, spec.unlinkedDirectors[i], TextKind::kName))
      directors_.AddUnlinked(spec.unlinkedDirectors[i]);
}

void Builder::CheckTotals() {
  // Text positions are 32-bit signed everywhere they are carried.
  for (const std::string* file : {&out_.titles, &actors_.bytes, &directors_.bytes})
    if (file->size() > static_cast<size_t>(INT32_MAX)) {
      report_.Refuse({0, "", 0, "a text file would exceed 2 GiB"});
      break;
    }
  // The browser holds a list in a fixed budget (store/capacities.h); a
  // longer one ends it with "Not enough memory", and dump and check read such
  // a file only as far as its list fits.
  for (auto [bytes, list] : {std::pair{titleListBytes_, "title"},
                             {actors_.listBytes, "actor"},
                             {directors_.listBytes, "director"}})
    if (bytes > kListBudget)
      report_.Refuse({0, "", 0,
                      "the " + std::string(list) + " list would take " + std::to_string(bytes) +
                          " bytes, more than the browser's " + std::to_string(kListBudget >> 20) +
                          " MB for a list (each entry its length and " +
                          std::to_string(kListEntryOverhead) + " bytes)"});
}

CatalogueImage Builder::Take() {
  out_.stars = std::move(actors_.bytes);
  out_.directors = std::move(directors_.bytes);
  return std::move(out_);
}

}  // namespace

bool BuildCatalogue(const CatalogueSpec& spec, CatalogueImage& image, BuildReport& report) {
  if (spec.shows.size() > static_cast<size_t>(kMaxShows)) {
    report.Refuse({0, "shows", 0,
                   std::to_string(spec.shows.size()) + " films, at most " +
                       std::to_string(kMaxShows) + " fit"});
    return false;
  }
  const size_t refusedBefore = report.Refusals();
  Builder builder(report);
  builder.Reserve(spec);
  for (size_t s = 0; s < spec.shows.size(); ++s) builder.AddShow(spec.shows[s], s);
  builder.AddUnlinked(spec);
  builder.CheckTotals();
  if (report.Refusals() != refusedBefore) return false;
  image = builder.Take();
  return true;
}

bool BuildCatalogue(const CatalogueSpec& spec, CatalogueImage& image, BuildError& error) {
  BuildReport report;
  if (BuildCatalogue(spec, image, report)) return true;
  error.message.clear();
  for (const std::string& line : report.RefusalLines())
    error.message += (error.message.empty() ? "" : "\n") + line;
  return false;
}

}  // namespace velmora
