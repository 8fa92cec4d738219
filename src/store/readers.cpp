// SPDX-License-Identifier: MIT
// Record readers and index look-ups over the open catalogue files.
//
// Every read is bounds-checked against the file's size taken at opening. The
// sequential passes live in DataFile::pos (a byte position); the positional
// readers and the scans set it behind what they read, as a read of the file
// would, and depend on nothing it held before.
//
// Damaged files, read in one fixed way:
//   - A TextEntry whose length byte reaches past the end of its file gives the
//     bytes that are there, decoded with the key of the stored length; a
//     sequential pass then stands behind the end of the file and is over.
//   - A trailing partial record of SHOWS.DAT or of an index file is not a
//     record: passes and scans end before it. An index file cut short while
//     it is open (by another program) ends where it now ends.
//   - SHOWS.DAT records from 65536 on cannot be named by a 16-bit ShowNo and
//     are not read: the pass over the shows ends after record 65535.
//   - A text file of 2 GiB or more is read only up to the last TextPos that
//     fits in 32 bits.
//   - An index file is read only as far as a record can reach into it
//     (IndexReachOf): the scans end there.
//   - A link that points into the middle of an entry reads whatever entry
//     starts at that byte.
#include "store/readers.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "store/capacities.h"
#include "store/description_decoder.h"
#include "store/little_endian.h"
#include "store/text_decoding.h"

namespace velmora {
namespace {

constexpr int64_t kMaxTextPos = std::numeric_limits<int32_t>::max();

enum class TextKind { kTitle, kName };

// Reads the entry at byte pos of a text file; pos must lie inside the file.
// Leaves the file's position behind the entry's stored bytes. False, with no
// text, where the file was cut short before pos since it was opened: a pass
// is then over.
bool ReadEntryAt(DataFile& f, int64_t pos, TextKind kind, std::string& text) {
  uint8_t length = 0;
  if (f.file.ReadAt(pos, &length, 1) != 1) {
    f.pos = f.file.Size();
    text.clear();
    return false;
  }
  char stored[kMaxTextLength];
  size_t got = f.file.ReadAt(pos + 1, reinterpret_cast<uint8_t*>(stored), length);
  f.pos = pos + 1 + length;
  text = store_detail::XorBytes(std::string_view(stored, got), store_detail::ScrambleKey(length));
  if (kind == TextKind::kName) text = store_detail::ExpandName(text);
  return true;
}

TextItem ReadNextEntry(DataFile& f, TextKind kind) {
  TextItem item;
  if (f.pos < 0 || f.pos >= f.file.Size() || f.pos > kMaxTextPos) return item;
  const int64_t pos = f.pos;
  if (ReadEntryAt(f, pos, kind, item.text)) item.pos = static_cast<int32_t>(pos);
  return item;
}

std::string EntryAt(DataFile& f, int32_t pos, TextKind kind) {
  std::string text;
  if (pos >= 0 && pos < f.file.Size()) ReadEntryAt(f, pos, kind, text);
  return text;
}

int64_t ShowCount(const DataFiles& files) { return std::min(files.shows.Records(), kMaxShows); }

// The record number of the next show of the pass over SHOWS.DAT, or -1 at
// its end.
int32_t NextShowNumber(const DataFiles& files) {
  const DataFile& f = files.shows;
  if (f.pos < 0) return -1;
  int64_t record = f.pos / kShowRecordSize;
  if (f.pos % kShowRecordSize != 0 || record >= ShowCount(files)) return -1;
  return static_cast<int32_t>(record);
}

ShowRecord ReadShowRecord(DataFile& f, int64_t record) {
  uint8_t bytes[kShowRecordSize] = {};
  f.file.ReadAt(record * kShowRecordSize, bytes, kShowRecordSize);
  f.pos = (record + 1) * kShowRecordSize;
  return UnpackShowRecord(bytes);
}

// One link of an index file: the position of the entry it names and the show.
struct Link {
  uint32_t entry;
  uint16_t showNo;
};

enum class Decision { kMatch, kPass, kStop };

// The links between two calls of DataFiles::whileScanning.
constexpr int32_t kLinksPerPace = 4096;

// The highest CastStart of a show of SHOWS.DAT, or -1 when no show has
// one; the records are read some thousands at a time.
int64_t HighestCastStart(DataFiles& files) {
  constexpr int64_t kPerChunk = 1024;
  int64_t highest = -1;
  uint8_t chunk[kPerChunk * kShowRecordSize];
  for (int64_t first = 0; first < ShowCount(files); first += kPerChunk) {
    const int64_t n = std::min(kPerChunk, ShowCount(files) - first);
    files.shows.file.ReadAt(first * kShowRecordSize, chunk,
                            static_cast<size_t>(n) * kShowRecordSize);
    for (int64_t i = 0; i < n; ++i)
      highest = std::max<int64_t>(
          highest, static_cast<int32_t>(ReadLE32(chunk + i * kShowRecordSize + kCastStartAt)));
  }
  return highest;
}

// The scan shared by the five look-ups, over the first `records` links.
// `decide` tells for each link whether it matches, is passed over, or ends
// the scan with -1 (Resume left as on entry); `result` gives the value of a
// match.
template <typename Decide, typename Result>
int32_t ScanIndex(DataFiles& files, DataFile& f, int linkSize, int64_t records, int32_t& resume,
                  Decide decide, Result result) {
  const int32_t end = static_cast<int32_t>(std::min<int64_t>(records, kMaxTextPos));
  if (resume > records) return -1;
  if (resume < 0) {
    resume = end;
    return -1;
  }
  const bool wide = linkSize == kActorLinkSize;  // 32-bit entry positions
  uint8_t bytes[kActorLinkSize] = {};
  for (int32_t r = resume; r < end; ++r) {
    if (r % kLinksPerPace == 0 && files.whileScanning) files.whileScanning();
    // A file cut short since it was opened ends where it now ends.
    const size_t got =
        f.file.ReadAt(static_cast<int64_t>(r) * linkSize, bytes, static_cast<size_t>(linkSize));
    if (got != static_cast<size_t>(linkSize)) break;
    f.pos = static_cast<int64_t>(r + 1) * linkSize;
    Link link = wide ? Link{ReadLE32(bytes), ReadLE16(bytes + 4)}
                     : Link{ReadLE16(bytes), ReadLE16(bytes + 2)};
    switch (decide(link)) {
      case Decision::kMatch: resume = r + 1; return result(link);
      case Decision::kStop: return -1;
      case Decision::kPass: break;
    }
  }
  resume = end;
  return -1;
}

// The next link naming the entry (all bits of its position), giving its show.
int32_t ShowOfEntry(DataFiles& files, DataFile& f, int linkSize, int64_t records, uint32_t entry,
                    int32_t& resume) {
  return ScanIndex(
      files, f, linkSize, records, resume,
      [entry](const Link& l) { return l.entry == entry ? Decision::kMatch : Decision::kPass; },
      [](const Link& l) { return static_cast<int32_t>(l.showNo); });
}

}  // namespace

void RewindTitles(DataFiles& files) { files.titles.pos = kFirstEntry; }
void RewindActors(DataFiles& files) { files.stars.pos = kFirstEntry; }
void RewindDirectors(DataFiles& files) { files.directors.pos = kFirstEntry; }
void RewindShows(DataFiles& files) { files.shows.pos = 0; }

TextItem ReadNextTitle(DataFiles& files) { return ReadNextEntry(files.titles, TextKind::kTitle); }
TextItem ReadNextActor(DataFiles& files) { return ReadNextEntry(files.stars, TextKind::kName); }
TextItem ReadNextDirector(DataFiles& files) {
  return ReadNextEntry(files.directors, TextKind::kName);
}

YearItem ReadNextYear(DataFiles& files) {
  YearItem item;
  int32_t showNo = NextShowNumber(files);
  if (showNo < 0) return item;
  item.year = ReadShowRecord(files.shows, showNo).Year;
  item.showNo = showNo;
  return item;
}

int32_t ReadNextShow(DataFiles& files, ShowRecord& record) {
  int32_t showNo = NextShowNumber(files);
  if (showNo < 0) {
    record.Year = 0;
    return -1;
  }
  record = ReadShowRecord(files.shows, showNo);
  return showNo;
}

std::string TitleAt(DataFiles& files, int32_t pos) {
  return EntryAt(files.titles, pos, TextKind::kTitle);
}
std::string ActorAt(DataFiles& files, int32_t pos) {
  return EntryAt(files.stars, pos, TextKind::kName);
}
std::string DirectorAt(DataFiles& files, int32_t pos) {
  return EntryAt(files.directors, pos, TextKind::kName);
}

void ReadShow(DataFiles& files, uint16_t showNo, ShowRecord& record) {
  record.Rating = 0;
  if (!ShowExists(files, showNo)) return;
  record = ReadShowRecord(files.shows, showNo);
}

bool ShowExists(const DataFiles& files, uint16_t showNo) { return showNo < files.shows.Records(); }

IndexReach IndexReachOf(DataFiles& files) {
  if (files.titleLinksReached < 0) {
    const int64_t shows = ShowCount(files);
    const int64_t highestStart = HighestCastStart(files);
    files.titleLinksReached = std::min(files.titlesIndex.Records(), shows * kTitlesPerShow);
    files.directorLinksReached =
        std::min(files.directorIndex.Records(), shows * kMostDirectorsPerShow);
    files.actorLinksReached =
        highestStart < 0 ? 0
                         : std::min(files.starsIndex.Records(), highestStart + kMostCastPerShow);
  }
  return {files.actorLinksReached, files.directorLinksReached, files.titleLinksReached};
}

int32_t FindShowOfActor(DataFiles& files, int32_t actorPos, int32_t& resume) {
  return ShowOfEntry(files, files.starsIndex, kActorLinkSize, IndexReachOf(files).actorLinks,
                     static_cast<uint32_t>(actorPos), resume);
}

int32_t NextCastMember(DataFiles& files, uint16_t showNo, int32_t& resume) {
  return ScanIndex(
      files, files.starsIndex, kActorLinkSize, IndexReachOf(files).actorLinks, resume,
      [showNo](const Link& l) {
        if (l.showNo == showNo) return Decision::kMatch;
        return l.showNo > showNo ? Decision::kStop : Decision::kPass;
      },
      [](const Link& l) { return static_cast<int32_t>(l.entry); });
}

int32_t FindShowOfDirector(DataFiles& files, uint16_t directorPos, int32_t& resume) {
  return ShowOfEntry(files, files.directorIndex, kDirectorLinkSize,
                     IndexReachOf(files).directorLinks, directorPos, resume);
}

int32_t FindDirectorOfShow(DataFiles& files, uint16_t showNo, int32_t& resume) {
  return ScanIndex(
      files, files.directorIndex, kDirectorLinkSize, IndexReachOf(files).directorLinks, resume,
      [showNo](const Link& l) { return l.showNo == showNo ? Decision::kMatch : Decision::kPass; },
      [](const Link& l) { return static_cast<int32_t>(l.entry); });
}

int32_t FindShowOfTitle(DataFiles& files, int32_t titlePos, int32_t& resume) {
  return ShowOfEntry(files, files.titlesIndex, kTitleLinkSize, IndexReachOf(files).titleLinks,
                     static_cast<uint32_t>(titlePos), resume);
}

}  // namespace velmora
