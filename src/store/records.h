// SPDX-License-Identifier: MIT
// Record layouts of the catalogue files, as stored (little-endian).
//
// SHOWS.DAT, one 18-byte ShowRecord per show; its record number is the ShowNo,
// 16 bits, so that no more than 65536 shows can be named.
//   offset size field      meaning
//   0      1    Rating     index into the rating table (0..11)
//   1      1    Stars      tenths of a star, out of four (35 = 3.5)
//   2      1    Runtime    minutes; 0 unknown
//   3      2    TitlePos   TextPos of the main title in TITLES.DAT
//   5      2    AltTitle1  TextPos of a first alternate title; 0xFFFF none
//   7      2    AltTitle2  TextPos of a second alternate title; 0xFFFF none
//   9      4    CastStart  record number in STARS.IDX of the show's first ActorLink
//   13     2    Year       year of release
//   15     1    Genre      index into the genre table (0..17)
//   16     2    DescStart  record number in DESCPT.DAT of the description's first record
//
// TITLES.DAT, STARS.DAT, DIRECTOR.DAT: a 2-byte header (zeros, never read),
// then TextEntries without gaps: a length byte L and L stored bytes, so a
// text is at most 255 bytes. An entry's TextPos is the position of its length
// byte; the first is at 2.
//
// DESCPT.DAT: 16-byte DescRecords of stored description text; byte i of a
// record (0..15) is stored XOR (i + 1).
//
// STARS.IDX, 6-byte ActorLinks, ordered by ShowNo:
//   0 4 actor TextPos in STARS.DAT    4 2 ShowNo
// DIRECTOR.IDX, 4-byte DirectorLinks, any order:
//   0 2 director position in DIRECTOR.DAT    2 2 ShowNo
// TITLES.IDX, 6-byte TitleLinks, any order:
//   0 4 title TextPos in TITLES.DAT    4 2 ShowNo
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {

inline constexpr int kShowRecordSize = 18;
inline constexpr int kDescRecordSize = 16;
inline constexpr int kActorLinkSize = 6;
inline constexpr int kDirectorLinkSize = 4;
inline constexpr int kTitleLinkSize = 6;
inline constexpr int32_t kFirstEntry = 2;
inline constexpr uint16_t kNoAltTitle = 0xFFFF;

// The shows a 16-bit ShowNo can name; SHOWS.DAT records from here on are not
// shows.
inline constexpr int64_t kMaxShows = 65536;
// The longest text a TextEntry's length byte allows.
inline constexpr size_t kMaxTextLength = 255;

// Byte offsets of the ShowRecord fields, as in the table above.
inline constexpr int kRatingAt = 0;
inline constexpr int kStarsAt = 1;
inline constexpr int kRuntimeAt = 2;
inline constexpr int kTitlePosAt = 3;
inline constexpr int kAltTitle1At = 5;
inline constexpr int kAltTitle2At = 7;
inline constexpr int kCastStartAt = 9;
inline constexpr int kYearAt = 13;
inline constexpr int kGenreAt = 15;
inline constexpr int kDescStartAt = 16;

// The XOR key of byte i of a DescRecord.
constexpr uint8_t DescriptionKey(size_t i) { return static_cast<uint8_t>(i + 1); }

// The eight files of a catalogue, each named by its place in kCatalogueFiles;
// every list of the eight (the members of DataFiles, of a catalogue image)
// is found through these.
enum class FileId : uint8_t {
  kShows,
  kStars,
  kDescriptions,
  kTitles,
  kDirectors,
  kStarsIndex,
  kDirectorIndex,
  kTitlesIndex,
};

// Each file's name and its unit, the record size or 1 for a text file.
struct CatalogueFile {
  FileId id;
  const char* name;
  int unit;
  bool textFile;  // starts with the 2-byte header
};
inline constexpr std::array<CatalogueFile, 8> kCatalogueFiles = {{
    {FileId::kShows, "SHOWS.DAT", kShowRecordSize, false},
    {FileId::kStars, "STARS.DAT", 1, true},
    {FileId::kDescriptions, "DESCPT.DAT", kDescRecordSize, false},
    {FileId::kTitles, "TITLES.DAT", 1, true},
    {FileId::kDirectors, "DIRECTOR.DAT", 1, true},
    {FileId::kStarsIndex, "STARS.IDX", kActorLinkSize, false},
    {FileId::kDirectorIndex, "DIRECTOR.IDX", kDirectorLinkSize, false},
    {FileId::kTitlesIndex, "TITLES.IDX", kTitleLinkSize, false},
}};

constexpr bool FilesInIdOrder() {
  for (size_t i = 0; i < kCatalogueFiles.size(); ++i)
    if (static_cast<size_t>(kCatalogueFiles[i].id) != i) return false;
  return true;
}
static_assert(FilesInIdOrder(), "kCatalogueFiles holds each file at the place of its FileId");

constexpr const CatalogueFile& FileOf(FileId id) {
  return kCatalogueFiles[static_cast<size_t>(id)];
}
constexpr const char* FileName(FileId id) { return FileOf(id).name; }
constexpr FileId FileIdAt(size_t i) { return kCatalogueFiles[i].id; }

// The member that holds each file in a set of the eight with one member of
// type File a file, named alike in every set (the open files, an image of
// their bytes).
template <typename Set, typename File>
constexpr File Set::*FileMember(FileId id) {
  switch (id) {
    case FileId::kShows: return &Set::shows;
    case FileId::kStars: return &Set::stars;
    case FileId::kDescriptions: return &Set::descriptions;
    case FileId::kTitles: return &Set::titles;
    case FileId::kDirectors: return &Set::directors;
    case FileId::kStarsIndex: return &Set::starsIndex;
    case FileId::kDirectorIndex: return &Set::directorIndex;
    case FileId::kTitlesIndex: return &Set::titlesIndex;
  }
  return nullptr;
}

struct ShowRecord {
  uint8_t Rating = 0;
  uint8_t Stars = 0;
  uint8_t Runtime = 0;
  uint16_t TitlePos = 0;
  uint16_t AltTitle1 = kNoAltTitle;
  uint16_t AltTitle2 = kNoAltTitle;
  int32_t CastStart = 0;
  uint16_t Year = 0;
  uint8_t Genre = 0;
  uint16_t DescStart = 0;
};

// Decoding and encoding of the 18 stored bytes.
ShowRecord UnpackShowRecord(const uint8_t bytes[kShowRecordSize]);
void PackShowRecord(const ShowRecord& record, uint8_t bytes[kShowRecordSize]);

}  // namespace velmora
