// SPDX-License-Identifier: MIT
// Record layouts of the catalogue files, as stored (little-endian).
//
// SHOWS.DAT, one 18-byte ShowRecord per show; its record number is the ShowNo.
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
// then TextEntries without gaps: a length byte L and L stored bytes. An
// entry's TextPos is the position of its length byte; the first is at 2.
//
// DESCPT.DAT: 16-byte DescRecords of stored description text.
//
// STARS.IDX, 6-byte ActorLinks, ordered by ShowNo:
//   0 4 actor TextPos in STARS.DAT    4 2 ShowNo
// DIRECTOR.IDX, 4-byte DirectorLinks, any order:
//   0 2 director position in DIRECTOR.DAT    2 2 ShowNo
// TITLES.IDX, 6-byte TitleLinks, any order:
//   0 4 title TextPos in TITLES.DAT    4 2 ShowNo
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int kShowRecordSize = 18;
inline constexpr int kDescRecordSize = 16;
inline constexpr int kActorLinkSize = 6;
inline constexpr int kDirectorLinkSize = 4;
inline constexpr int kTitleLinkSize = 6;
inline constexpr int32_t kFirstEntry = 2;
inline constexpr uint16_t kNoAltTitle = 0xFFFF;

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
