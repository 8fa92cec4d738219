// SPDX-License-Identifier: MIT
// Encoding a catalogue into the bytes of its eight files.
#include "tools/encode/catalogue_builder.h"

#include <cstdlib>
#include <map>

#include "platform/heap.h"
#include "store/little_endian.h"
#include "store/records.h"
#include "store/show_tables.h"
#include "store/text_decoding.h"
#include "tools/encode/text_encoding.h"

namespace velmora {
namespace {

constexpr int64_t kSixteenBitLimit = 65536;
constexpr size_t kGenreCount = GenreTable.size();
constexpr size_t kRatingCount = RatingTable.size();
constexpr uint8_t kMostStarsShown = 40;  // tenths: stars are on a scale of four
const std::string kTextFileHeader(kFirstEntry, '\0');

// What an entry takes of the browser's list memory: its text, its length
// byte, a link and a value, as the pick list's nodes do.
size_t NodeSize(std::string_view text) { return text.size() + 9; }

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
int64_t AppendEntry(std::string& file, const std::string& stored) {
  int64_t pos = static_cast<int64_t>(file.size());
  file += static_cast<char>(stored.size());
  file += stored;
  return pos;
}

// Why a name or description cannot hold the byte at i.
std::string BadCharacter(std::string_view text, size_t i) {
  const auto c = static_cast<uint8_t>(text[i]);
  return "character \"" + PrintableUtf8(Cp437ToUtf8(text.substr(i, 1))) + "\" (" +
         std::to_string(c) + ") at " + std::to_string(i + 1) +
         ": names and descriptions hold only codes 1 to 127";
}

// The stored size of a description of `codes` bytes: padded with 0s to
// whole records, with room for the terminating 0.
size_t PaddedDescriptionSize(size_t codes) { return (codes / kDescRecordSize + 1) * kDescRecordSize; }

// A file of name entries, each distinct name stored once.
struct NameFile {
  std::string bytes = kTextFileHeader;
  std::map<std::string, int64_t> positions;
  size_t listBytes = 0;  // what the browser's list of the names takes

  int64_t Add(const std::string& name) {
    auto found = positions.find(name);
    if (found != positions.end()) return found->second;
    listBytes += NodeSize(name);
    int64_t pos = AppendEntry(bytes, Scramble(CompressName(name)));
    positions.emplace(name, pos);
    return pos;
  }
};

}  // namespace

void BuildReport::NameFilm(int film, std::string_view title) {
  titles_[film] = ShownText(title);
}

void BuildReport::Add(Kind& kind, const SourceNote& note) {
  if (kind.count++ >= kListed) return;
  std::string line;
  if (note.film > 0) {
    auto title = titles_.find(note.film);
    line = "film " + std::to_string(note.film) + " \"" +
           (title == titles_.end() ? std::string() : title->second) + "\": ";
  }
  if (!note.field.empty()) {
    line += "field \"" + ShownText(note.field) + "\"";
    if (note.entry > 0) line += ", entry " + std::to_string(note.entry);
    line += ": ";
  }
  kind.lines.push_back(line + note.reason);
}

void BuildReport::Append(const BuildReport& other) {
  for (const auto& [film, title] : other.titles_) titles_.insert_or_assign(film, title);
  for (auto [to, from] : {std::pair{&refusals_, &other.refusals_}, {&warnings_, &other.warnings_}}) {
    for (const std::string& line : from->lines)
      if (to->lines.size() < kListed) to->lines.push_back(line);
    to->count += from->count;
  }
}

std::vector<std::string> BuildReport::Lines(const Kind& kind, const char* name) {
  std::vector<std::string> lines = kind.lines;
  if (kind.count > kind.lines.size())
    lines.push_back("and " + std::to_string(kind.count - kind.lines.size()) + " more " + name);
  return lines;
}

std::string StoredTextRefusal(std::string_view text, TextKind kind, std::string* descriptionCodes) {
  if (kind != TextKind::kDescription && text.size() > kMaxTextLength)
    return "text of " + std::to_string(text.size()) + " bytes, at most " +
           std::to_string(kMaxTextLength) + " fit";
  if (kind == TextKind::kTitle) return {};
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == 0 || c > 127) return BadCharacter(text, i);
  }
  if (kind == TextKind::kDescription) {
    // The reader expands every record whole, padding included.
    std::string codes = CompressDescription(text);
    const size_t decoded = text.size() + PaddedDescriptionSize(codes.size()) - codes.size();
    if (decoded > kDescriptionBufferSize)
      return "decodes to " + std::to_string(decoded) +
             " bytes with its terminator and padding, the reader's buffer holds " +
             std::to_string(kDescriptionBufferSize);
    if (descriptionCodes != nullptr) *descriptionCodes = std::move(codes);
  }
  return {};
}

std::string ShownText(std::string_view utf8) {
  // Cut on a character boundary of the source, then made printable, so that
  // a cut never splits a character and an escape is never cut in two.
  size_t end = 0, characters = 0;
  while (end < utf8.size() && characters < kShownCharacters) {
    ++end;
    while (end < utf8.size() && (static_cast<uint8_t>(utf8[end]) & 0xC0) == 0x80) ++end;
    ++characters;
  }
  std::string shown = PrintableUtf8(utf8.substr(0, end));
  if (end < utf8.size()) shown += "...";
  return shown;
}

const std::vector<std::string>& CatalogueFileNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const CatalogueFile& file : kCatalogueFiles) all.emplace_back(file.name);
    return all;
  }();
  return names;
}

std::vector<const std::string*> ImageFiles(const CatalogueImage& image) {
  return {&image.shows,     &image.stars,      &image.descriptions,  &image.titles,
          &image.directors, &image.starsIndex, &image.directorIndex, &image.titlesIndex};
}

bool BuildCatalogue(const CatalogueSpec& spec, CatalogueImage& image, BuildReport& report) {
  if (spec.shows.size() > static_cast<size_t>(kMaxShows)) {
    report.Refuse({0, "shows", 0,
                   std::to_string(spec.shows.size()) + " films, at most " +
                       std::to_string(kMaxShows) + " fit"});
    return false;
  }
  const size_t refusedBefore = report.Refusals();
  CatalogueImage out;
  out.titles = kTextFileHeader;
  NameFile actors;
  NameFile directors;
  size_t titleListBytes = 0;

  // Notes name a film by its title as the source wrote it when the source
  // reader gave it, else by the title given here.
  auto note = [&](int film, const std::string& title, std::string field, size_t entry,
                  std::string reason) {
    if (film > 0 && !report.Named(film)) report.NameFilm(film, Cp437ToUtf8(title));
    return SourceNote{film, std::move(field), entry, std::move(reason)};
  };

  // Every text goes through one check; an empty title or name is taken
  // with a warning.
  auto checkText = [&](int film, const std::string& title, const char* field, size_t entry,
                       const std::string& text, TextKind kind,
                       std::string* descriptionCodes = nullptr) {
    const std::string refusal = StoredTextRefusal(text, kind, descriptionCodes);
    if (!refusal.empty()) {
      report.Refuse(note(film, title, field, entry, refusal));
      return false;
    }
    if (kind != TextKind::kDescription && text.empty())
      report.Warn(note(film, title, field, entry,
                       kind == TextKind::kTitle ? "empty title, listed as a blank line"
                                                : "empty name, listed as a blank line"));
    return true;
  };

  for (size_t s = 0; s < spec.shows.size(); ++s) {
    const ShowSpec& show = spec.shows[s];
    const int n = static_cast<int>(s) + 1;
    const auto showNo = static_cast<uint16_t>(s);
    const std::string& t = show.title;
    ShowRecord record;

    const size_t altMost = show.secondAltTitleOnly ? 1 : 2;
    if (show.altTitles.size() > altMost) {
      report.Refuse(note(n, t, "altTitles", 0,
                         std::to_string(show.altTitles.size()) + " alternate titles, at most " +
                             (show.secondAltTitleOnly ? "one behind none" : "2") + " fit"));
      continue;
    }
    if (show.secondAltTitleOnly && !show.altTitles.empty())
      report.Warn(note(n, t, "altTitles", 2,
                       "a second alternate title without a first: listed in search results and "
                       "year drill-downs, but not shown on the detail screen"));
    if (show.genre >= kGenreCount)
      report.Warn(note(n, t, "genre", 0,
                       "genre " + std::to_string(show.genre) +
                           " is beyond the genre table (0 to 17) and shown as \"Unknown\""));
    if (show.rating >= kRatingCount)
      report.Warn(note(n, t, "rating", 0,
                       "rating " + std::to_string(show.rating) +
                           " is beyond the rating table (0 to 11) and shown as \"Unknown\""));
    if (show.stars > kMostStarsShown)
      report.Warn(note(n, t, "stars", 0,
                       std::to_string(show.stars / 10) + "." + std::to_string(show.stars % 10) +
                           " stars, above the top of the scale of four"));
    if (show.year == 0) report.Warn(note(n, t, "year", 0, "year 0, listed as 0 (no year known)"));
    record.Rating = show.rating;
    record.Stars = show.stars;
    record.Runtime = show.runtime;
    record.Year = show.year;
    record.Genre = show.genre;

    // Titles: the main title and the alternates, each linked to the show.
    for (size_t a = 0; a <= show.altTitles.size(); ++a) {
      const std::string& text = a == 0 ? show.title : show.altTitles[a - 1];
      const char* field = a == 0 ? "title" : "altTitles";
      const size_t slotNo = a == 0 ? 0 : (show.secondAltTitleOnly ? 2 : a);
      if (!checkText(n, t, field, slotNo, text, TextKind::kTitle)) continue;
      int64_t pos = static_cast<int64_t>(out.titles.size());
      int64_t limit = a == 0 ? kSixteenBitLimit : kSixteenBitLimit - 1;
      if (pos >= limit) {
        report.Refuse(note(n, t, field, slotNo,
                           "stored at byte " + std::to_string(pos) +
                               " of TITLES.DAT, beyond the show record's 16-bit positions"));
        continue;
      }
      AppendEntry(out.titles, Scramble(text));
      titleListBytes += NodeSize(text);
      Put32(out.titlesIndex, static_cast<uint32_t>(pos));
      Put16(out.titlesIndex, showNo);
      uint16_t& slot = slotNo == 0 ? record.TitlePos
                                   : (slotNo == 1 ? record.AltTitle1 : record.AltTitle2);
      slot = static_cast<uint16_t>(pos);
    }

    // Directors: the first, whom the detail screen shows, then the others,
    // each a link of its own.
    if (show.director.empty() && !show.coDirectors.empty())
      report.Refuse(note(n, t, "coDirectors", 0,
                         "co-directors without a director: the first is named in \"director\""));
    for (size_t d = 0; d <= show.coDirectors.size() && !show.director.empty(); ++d) {
      const std::string& name = d == 0 ? show.director : show.coDirectors[d - 1];
      const char* field = d == 0 ? "director" : "coDirectors";
      if (!checkText(n, t, field, d, name, TextKind::kName)) continue;
      int64_t pos = directors.Add(name);
      if (pos >= kSixteenBitLimit) {
        report.Refuse(note(n, t, field, d,
                           "stored at byte " + std::to_string(pos) +
                               " of DIRECTOR.DAT, beyond the director links' 16-bit positions"));
        continue;
      }
      Put16(out.directorIndex, static_cast<uint16_t>(pos));
      Put16(out.directorIndex, showNo);
    }

    record.CastStart = static_cast<int32_t>(out.starsIndex.size() / kActorLinkSize);
    for (size_t c = 0; c < show.cast.size(); ++c) {
      if (!checkText(n, t, "cast", c + 1, show.cast[c], TextKind::kName)) continue;
      Put32(out.starsIndex, static_cast<uint32_t>(actors.Add(show.cast[c])));
      Put16(out.starsIndex, showNo);
    }

    const std::string& d = show.description;
    std::string codes;
    if (!checkText(n, t, "description", 0, d, TextKind::kDescription, &codes)) continue;
    int64_t descStart = static_cast<int64_t>(out.descriptions.size() / kDescRecordSize);
    if (descStart >= kSixteenBitLimit) {
      report.Refuse(note(n, t, "description", 0,
                         "starts at record " + std::to_string(descStart) +
                             " of DESCPT.DAT, beyond the show record's 16-bit DescStart"));
      continue;
    }
    codes.resize(PaddedDescriptionSize(codes.size()), '\0');
    out.descriptions += ScrambleDescription(codes);
    record.DescStart = static_cast<uint16_t>(descStart);

    uint8_t bytes[kShowRecordSize];
    PackShowRecord(record, bytes);
    out.shows.append(reinterpret_cast<const char*>(bytes), kShowRecordSize);
  }

  for (size_t i = 0; i < spec.unlinkedTitles.size(); ++i) {
    if (!checkText(0, "", "unlinkedTitles", i + 1, std::string(spec.unlinkedTitles[i]),
                   TextKind::kTitle))
      continue;
    report.Warn({0, "unlinkedTitles", i + 1, "a title of no film: listed, but opens nothing"});
    AppendEntry(out.titles, Scramble(spec.unlinkedTitles[i]));
    titleListBytes += NodeSize(spec.unlinkedTitles[i]);
  }
  for (size_t i = 0; i < spec.unlinkedActors.size(); ++i)
    if (checkText(0, "", "unlinkedActors", i + 1, std::string(spec.unlinkedActors[i]),
                  TextKind::kName)) {
      AppendEntry(actors.bytes, Scramble(CompressName(spec.unlinkedActors[i])));
      actors.listBytes += NodeSize(spec.unlinkedActors[i]);
    }
  for (size_t i = 0; i < spec.unlinkedDirectors.size(); ++i)
    if (checkText(0, "", "unlinkedDirectors", i + 1, std::string(spec.unlinkedDirectors[i]),
                  TextKind::kName)) {
      AppendEntry(directors.bytes, Scramble(CompressName(spec.unlinkedDirectors[i])));
      directors.listBytes += NodeSize(spec.unlinkedDirectors[i]);
    }
  // Text positions are 32-bit signed everywhere they are carried.
  for (const std::string* file : {&out.titles, &actors.bytes, &directors.bytes})
    if (file->size() > static_cast<size_t>(INT32_MAX)) {
      report.Refuse({0, "", 0, "a text file would exceed 2 GiB"});
      break;
    }
  // The browser holds a list in a fixed budget, each entry its text and 9
  // bytes; a longer one ends it with "Not enough memory", and dump and check
  // read such a file only as far as its list fits.
  for (auto [bytes, list] : {std::pair{titleListBytes, "title"}, {actors.listBytes, "actor"},
                             {directors.listBytes, "director"}})
    if (bytes > Heap::kProgramBudget)
      report.Refuse({0, "", 0,
                     "the " + std::string(list) + " list would take " + std::to_string(bytes) +
                         " bytes, more than the browser's " +
                         std::to_string(Heap::kProgramBudget >> 20) +
                         " MB for a list (each entry its length and 9 bytes)"});
  if (report.Refusals() != refusedBefore) return false;

  out.stars = std::move(actors.bytes);
  out.directors = std::move(directors.bytes);
  image = std::move(out);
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
