// Encoding a catalogue into the bytes of its eight files.
#include "tools/catalogue_builder.h"

#include <cstdlib>
#include <map>

#include "showview/show_tables.h"
#include "store/records.h"
#include "store/text_decoding.h"
#include "tools/text_encoding.h"

namespace velmora {
namespace {

// Encodes a catalogue in one pass over the shows, appending to eight in-memory strings, so a
// position or record number is read off the current size of the string it points into. Each show's
// titles, director, cast and description are stored before its 18-byte record, which needs their
// positions. Entries without a show follow after all shows and get no links. The first text or
// value that the format cannot hold ends the build through Refusal, and the caller's image is
// assigned only on success.
constexpr size_t kMaxShows = 65536;
constexpr int64_t kSixteenBitLimit = 65536;
constexpr size_t kGenreCount = GenreTable.size();
constexpr size_t kRatingCount = RatingTable.size();
// Starting each text file with these two bytes makes its size the right TextPos from the outset:
// the first entry lands at 2.
const std::string kTextFileHeader(2, '\0');

// Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12.
void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Collects the first error; every Fail after it is ignored by the caller
// returning at once.
struct Refusal {
  // Refers to the caller's BuildError, which stays untouched when nothing is refused.
  BuildError& error;
  bool Fail(int show, const std::string& title, std::string field, std::string reason) {
    error = BuildError{show, title, std::move(field), std::move(reason)};
    return false;
  }
};

// Appends one text entry, returning its TextPos.
int64_t AppendEntry(std::string& file, const std::string& stored) {
  int64_t pos = static_cast<int64_t>(file.size());
  // The length has a single byte, so callers hold texts to 255 bytes with checkText before
  // encoding them.
  file += static_cast<char>(stored.size());
  file += stored;
  return pos;
}

// Why a name or description cannot hold the byte at i.
std::string BadCharacter(const std::string& text, size_t i) {
  // Through uint8_t, since a plain char may be signed and byte 130 would then print as -126.
  const auto c = static_cast<uint8_t>(text[i]);
  return "character \"" + Cp437ToUtf8(text.substr(i, 1)) + "\" (" + std::to_string(c) + ") at " +
         std::to_string(i + 1) + ": names and descriptions hold only codes 1 to 127";
}

std::string Indexed(const char* name, size_t i) {
  return std::string(name) + "[" + std::to_string(i) + "]";
}

// A file of name entries, each distinct name stored once.
struct NameFile {
  std::string bytes = kTextFileHeader;
  // Keyed by the name before compression and scrambling, with the TextPos of its entry as value.
  std::map<std::string, int64_t> positions;

  // A repeated name returns its earlier position and adds no bytes, so several links can share one
  // entry.
  int64_t Add(const std::string& name) {
    auto found = positions.find(name);
    if (found != positions.end()) return found->second;
    int64_t pos = AppendEntry(bytes, Scramble(CompressName(name)));
    positions.emplace(name, pos);
    return pos;
  }
};

}  // namespace

std::string BuildError::Message() const {
  std::string where;
  // Errors with show -1 concern no single show and begin at the field. Otherwise a message reads
  // like: show 3 "Title": field "genre": genre 18 is not 0 to 17.
  if (show >= 0) where = "show " + std::to_string(show) + " \"" + Cp437ToUtf8(title) + "\": ";
  if (!field.empty()) where += "field \"" + field + "\": ";
  return where + reason;
}

const std::vector<std::string>& CatalogueFileNames() {
  static const std::vector<std::string> names = {"SHOWS.DAT",    "STARS.DAT",  "DESCPT.DAT",
                                                 "TITLES.DAT",   "DIRECTOR.DAT", "STARS.IDX",
                                                 "DIRECTOR.IDX", "TITLES.IDX"};
  return names;
}

// The pointers refer into the image and last only as long as it does. Their order matches
// CatalogueFileNames, so index i gives a file's name in one and its bytes in the other.
std::vector<const std::string*> ImageFiles(const CatalogueImage& image) {
  return {&image.shows,     &image.stars,      &image.descriptions,  &image.titles,
          &image.directors, &image.starsIndex, &image.directorIndex, &image.titlesIndex};
}

bool BuildCatalogue(const CatalogueSpec& spec, CatalogueImage& image, BuildError& error) {
  Refusal refuse{error};
  if (spec.shows.size() > kMaxShows)
    return refuse.Fail(-1, "", "shows",
                       std::to_string(spec.shows.size()) + " shows, at most 65536 fit");

  CatalogueImage out;
  out.titles = kTextFileHeader;
  NameFile actors;
  NameFile directors;

  // Every text goes through one check: its length, and for names and
  // descriptions, whose bytes from 128 on are dictionary codes, its bytes.
  enum Kind { kTitle, kName, kDescription };
  auto checkText = [&](int show, const std::string& title, const std::string& field,
                       const std::string& text, Kind kind) {
    // Descriptions have no length byte and may be longer; their bound is the decoded size, tested
    // once they are compressed.
    if (kind != kDescription && text.size() > kMaxTextLength)
      return refuse.Fail(show, title, field,
                         "text of " + std::to_string(text.size()) + " bytes, at most 255 fit");
    if (kind == kTitle) return true;
    for (size_t i = 0; i < text.size(); ++i) {
      auto c = static_cast<uint8_t>(text[i]);
      // A 0 would also end a description early when it is read back.
      if (c == 0 || c > 127) return refuse.Fail(show, title, field, BadCharacter(text, i));
    }
    return true;
  };

  for (size_t s = 0; s < spec.shows.size(); ++s) {
    const ShowSpec& show = spec.shows[s];
    const int n = static_cast<int>(s);
    // Cannot wrap: the count was limited to 65536, so the last index is 65535.
    const auto showNo = static_cast<uint16_t>(s);
    const std::string& t = show.title;
    ShowRecord record;

    if (show.genre >= kGenreCount)
      return refuse.Fail(n, t, "genre", "genre " + std::to_string(show.genre) + " is not 0 to 17");
    if (show.rating >= kRatingCount)
      return refuse.Fail(n, t, "rating",
                         "rating " + std::to_string(show.rating) + " is not 0 to 11");
    if (show.altTitles.size() > 2)
      return refuse.Fail(n, t, "altTitles",
                         std::to_string(show.altTitles.size()) + " alternate titles, at most 2 fit");
    record.Rating = show.rating;
    record.Stars = show.stars;
    record.Runtime = show.runtime;
    record.Year = show.year;
    record.Genre = show.genre;

    // Titles: the main title and the alternates, each linked to the show.
    for (size_t a = 0; a <= show.altTitles.size(); ++a) {
      const std::string& text = a == 0 ? show.title : show.altTitles[a - 1];
      std::string field = a == 0 ? "title" : Indexed("altTitles", a - 1);
      if (!checkText(n, t, field, text, kTitle)) return false;
      int64_t pos = static_cast<int64_t>(out.titles.size());
      // An alternate title may start at 65534 at most, because 65535 is 0xFFFF, the mark for no
      // alternate. The main title has no such mark and may use 65535.
      int64_t limit = a == 0 ? kSixteenBitLimit : kSixteenBitLimit - 1;
      if (pos >= limit)
        return refuse.Fail(n, t, field,
                           "stored at byte " + std::to_string(pos) +
                               " of TITLES.DAT, beyond the show record's 16-bit positions");
      AppendEntry(out.titles, Scramble(text));
      Put32(out.titlesIndex, static_cast<uint32_t>(pos));
      Put16(out.titlesIndex, showNo);
      // An alternate that is not given keeps the record's default, kNoAltTitle.
      uint16_t& slot = a == 0 ? record.TitlePos : (a == 1 ? record.AltTitle1 : record.AltTitle2);
      slot = static_cast<uint16_t>(pos);
    }

    if (!show.director.empty()) {
      if (!checkText(n, t, "director", show.director, kName)) return false;
      int64_t pos = directors.Add(show.director);
      // Tests the entry's own position, not the file's size, so a name stored early can still be
      // linked after the file has grown past 64 KiB.
      if (pos >= kSixteenBitLimit)
        return refuse.Fail(n, t, "director",
                           "stored at byte " + std::to_string(pos) +
                               " of DIRECTOR.DAT, beyond the director links' 16-bit positions");
      Put16(out.directorIndex, static_cast<uint16_t>(pos));
      Put16(out.directorIndex, showNo);
    }

    // The number of links written so far is the record number of the next one. Handling shows in
    // order also keeps STARS.IDX sorted by ShowNo, as its layout requires.
    record.CastStart = static_cast<int32_t>(out.starsIndex.size() / kActorLinkSize);
    for (size_t c = 0; c < show.cast.size(); ++c) {
      if (!checkText(n, t, Indexed("cast", c), show.cast[c], kName)) return false;
      Put32(out.starsIndex, static_cast<uint32_t>(actors.Add(show.cast[c])));
      Put16(out.starsIndex, showNo);
    }

    const std::string& d = show.description;
    if (!checkText(n, t, "description", d, kDescription)) return false;
    int64_t descStart = static_cast<int64_t>(out.descriptions.size() / kDescRecordSize);
    // Only the start must fit 16 bits; the description's later records may lie beyond 65535.
    if (descStart >= kSixteenBitLimit)
      return refuse.Fail(n, t, "description",
                         "starts at record " + std::to_string(descStart) +
                             " of DESCPT.DAT, beyond the show record's 16-bit DescStart");
    std::string codes = CompressDescription(d);
    // Whole records with at least one 0 byte: 15 codes take one record, 16 codes take two.
    size_t records = codes.size() / kDescRecordSize + 1;  // room for the terminating 0
    // The reader decodes through the end of the record holding the 0, and each padding 0 expands
    // to one byte. For 40 characters in 16 codes that is 40 + 32 - 16 = 56 bytes.
    size_t decoded = d.size() + records * kDescRecordSize - codes.size();
    if (decoded > kDescriptionBufferSize)
      return refuse.Fail(n, t, "description",
                         "decodes to " + std::to_string(decoded) +
                             " bytes with its terminator and padding, the reader's buffer holds " +
                             std::to_string(kDescriptionBufferSize));
    codes.resize(records * kDescRecordSize, '\0');
    // The key depends on a byte's place in its record, so the codes are padded to whole records
    // first, and every description starts on a record boundary.
    out.descriptions += ScrambleDescription(codes);
    record.DescStart = static_cast<uint16_t>(descStart);

    uint8_t bytes[kShowRecordSize];
    PackShowRecord(record, bytes);
    out.shows.append(reinterpret_cast<const char*>(bytes), kShowRecordSize);
  }

  for (size_t i = 0; i < spec.unlinkedTitles.size(); ++i) {
    if (!checkText(-1, "", Indexed("unlinkedTitles", i), spec.unlinkedTitles[i], kTitle))
      return false;
    // Stored after all linked titles, so these entries use up none of the 16-bit positions the
    // shows need.
    AppendEntry(out.titles, Scramble(spec.unlinkedTitles[i]));
  }
  for (size_t i = 0; i < spec.unlinkedActors.size(); ++i) {
    if (!checkText(-1, "", Indexed("unlinkedActors", i), spec.unlinkedActors[i], kName))
      return false;
    // Bypasses NameFile::Add, so an unlinked name gets its own entry even when the same name is
    // already stored.
    AppendEntry(actors.bytes, Scramble(CompressName(spec.unlinkedActors[i])));
  }
  for (size_t i = 0; i < spec.unlinkedDirectors.size(); ++i) {
    if (!checkText(-1, "", Indexed("unlinkedDirectors", i), spec.unlinkedDirectors[i], kName))
      return false;
    AppendEntry(directors.bytes, Scramble(CompressName(spec.unlinkedDirectors[i])));
  }
  // Text positions are 32-bit signed everywhere they are carried.
  for (const std::string* file : {&out.titles, &actors.bytes, &directors.bytes})
    if (file->size() > static_cast<size_t>(INT32_MAX))
      return refuse.Fail(-1, "", "texts", "a text file would exceed 2 GiB");

  out.stars = std::move(actors.bytes);
  out.directors = std::move(directors.bytes);
  image = std::move(out);
  return true;
}

}  // namespace velmora
