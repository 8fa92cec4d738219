// SPDX-License-Identifier: MIT
// The check of a catalogue for damage. It reads the eight files as far as
// anything can reach into them and looks at their structure directly, not
// through the readers, which are built to pass over damage without a word.
// What lies behind that reach is one finding, not followed. The index files
// are read a record at a time, the text files an entry at a time; only the
// show records and the descriptions they can reach are held whole, so time
// grows with the bytes that can be reached and memory stays bounded. The
// findings go out as they are made.
#include <algorithm>
#include <bit>
#include <deque>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string_view>

#include "store/capacities.h"
#include "store/little_endian.h"
#include "store/records.h"
#include "store/text_decoding.h"
#include "tools/encode/text_encoding.h"
#include "tools/findings/listed_count.h"
#include "tools/reading/catalogue_reach.h"
#include "tools/reading/catalogue_reading.h"

namespace velmora {
namespace {

// The first `end` bytes of the file.
std::string Load(DataFile& f, int64_t end) {
  std::string bytes(static_cast<size_t>(std::max<int64_t>(end, 0)), '\0');
  size_t got = f.file.ReadAt(0, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  bytes.resize(got);
  return bytes;
}

uint8_t Byte(const std::string& s, size_t at) { return static_cast<uint8_t>(s[at]); }
uint16_t Get16(const std::string& s, size_t at) {
  return ReadLE16(reinterpret_cast<const uint8_t*>(s.data()) + at);
}
uint32_t Get32(const std::string& s, size_t at) {
  return ReadLE32(reinterpret_cast<const uint8_t*>(s.data()) + at);
}

// The kinds of finding, one for each place in the check that reports one.
enum class FindingKind {
  kBeyondReach,           // bytes behind what any record can address
  kPartialRecord,         // a record cut by the end of its file
  kEntryPastEnd,          // a text entry reaching past the end of its file
  kNameCode,              // a name code without a dictionary entry
  kShowMissing,           // a link to a show that does not exist
  kEntryMissing,          // a link to a position that is not an entry
  kCastOutOfOrder,        // actor links out of show order
  kTitleNotEntry,         // a show's title position that is not an entry
  kCastStart,             // CastStart not the show's first actor link
  kNoOpeningTitle,        // a show that no title opens
  kDescStartPastEnd,      // DescStart past the end of DESCPT.DAT
  kDescriptionTooLong,    // a description longer than the reader's buffer
  kDescriptionCode,       // a word code without a dictionary entry
  kDescriptionCut,        // a description without an end within the buffer
  kDescriptionUnended,    // without an end within the records followed
  kDescriptionAtFileEnd,  // without an end before the end of the file
};

// Where a finding is: "FILE record N" or "FILE byte N".
struct Where {
  std::string_view file;
  const char* unit;
  int64_t n;
};

// Thrown at the first finding of a check that only asks whether there is one.
struct FirstFinding {};

// Findings are written as they come. Of one kind of finding about one file
// only the first kShownPerKind are written; the rest are counted, and one
// line with their count follows at the end of the pass that found them.
class FindingOutput {
 public:
  static constexpr uint64_t kShownPerKind = 20;

  // With stopAtFirst the first finding ends the check (FirstFinding).
  FindingOutput(std::ostream& out, bool stopAtFirst) : out_(out), stopAtFirst_(stopAtFirst) {}

  // Counts a finding of the kind about file, and tells whether it is to be
  // written.
  bool Counts(FindingKind kind, std::string_view file) {
    if (stopAtFirst_) throw FirstFinding{};
    ++count_;
    // Findings of one kind come in runs: the last kind is looked at first.
    Kind* found = current_ != nullptr && current_->kind == kind && current_->file == file ? current_
                                                                                          : nullptr;
    for (Kind& k : kinds_)
      if (found == nullptr && k.kind == kind && k.file == file) found = &k;
    if (found == nullptr)
      found = &kinds_.emplace_back(Kind{std::string(file), kind, ListedCount(kShownPerKind), {}});
    current_ = found;
    return found->count.Count();
  }

  // Writes the finding just counted: "FILE record N: what".
  void Write(const Where& where, const std::string& what) {
    const std::string place = std::string(where.unit) + " " + std::to_string(where.n);
    out_ << where.file << ' ' << place << ": " << what << '\n';
    current_->lastShown = place + " (" + what + ")";
  }

  // One line for each kind of which some findings were not written:
  // "FILE: N more findings like the one at record R (what it found), not
  // listed".
  void EndPass() {
    for (const Kind& kind : kinds_) {
      if (kind.count.Unlisted() == 0) continue;
      out_ << kind.file << ": " << kind.count.Unlisted() << " more findings like the one at "
           << kind.lastShown << ", not listed\n";
    }
    kinds_.clear();
    current_ = nullptr;
  }

  uint64_t Count() const { return count_; }

 private:
  struct Kind {
    std::string file;
    FindingKind kind;
    ListedCount count{kShownPerKind};
    std::string lastShown;
  };
  std::ostream& out_;
  const bool stopAtFirst_;
  std::deque<Kind> kinds_;  // a few at a time; a deque keeps current_ valid
  Kind* current_ = nullptr;
  uint64_t count_ = 0;
};

// The TextPos of every entry of a text file, added in increasing order: a
// bit for each byte that can be reached within the first 16 MB, where every
// 16-bit position and most entries lie, and four bytes an entry behind,
// however long the file; of those, where the entries of each 64 KB start,
// so that a look-up searches only those.
class EntrySet {
 public:
  // end: where the file's entries that can be reached end.
  explicit EntrySet(int64_t end = 0)
      : bits_(static_cast<size_t>(std::clamp<int64_t>(end, 0, kBitsEnd) / 64 + 1), 0) {}
  void Add(int64_t pos) {
    if (pos < kBitsEnd && static_cast<size_t>(pos) / 64 < bits_.size()) {
      bits_[static_cast<size_t>(pos) / 64] |= uint64_t{1} << (pos % 64);
      return;
    }
    const auto block = static_cast<size_t>(pos >> kBlockBits);
    while (firstOfBlock_.size() <= block) firstOfBlock_.push_back(positions_.size());
    positions_.push_back(static_cast<uint32_t>(pos));
  }
  bool contains(int64_t pos) const {
    if (pos < 0 || pos > UINT32_MAX) return false;
    if (pos < kBitsEnd && static_cast<size_t>(pos) / 64 < bits_.size())
      return (bits_[static_cast<size_t>(pos) / 64] >> (pos % 64) & 1) != 0;
    const auto block = static_cast<size_t>(pos >> kBlockBits);
    if (block >= firstOfBlock_.size()) return false;
    const auto first = positions_.begin() + static_cast<std::ptrdiff_t>(firstOfBlock_[block]);
    const auto last =
        block + 1 < firstOfBlock_.size()
            ? positions_.begin() + static_cast<std::ptrdiff_t>(firstOfBlock_[block + 1])
            : positions_.end();
    return std::binary_search(first, last, static_cast<uint32_t>(pos));
  }

 private:
  static constexpr int64_t kBitsEnd = int64_t{1} << 24;
  static constexpr int kBlockBits = 16;
  std::vector<uint64_t> bits_;  // up to the reach or kBitsEnd
  std::vector<uint32_t> positions_;
  std::vector<size_t> firstOfBlock_;  // by pos >> kBlockBits
};

// Positions in a text file, one bit for each of its bytes that can be
// reached.
class PositionSet {
 public:
  explicit PositionSet(size_t fileSize = 0) : bits_(fileSize / 64 + 1, 0) {}
  void Add(size_t pos) { bits_[pos / 64] |= uint64_t{1} << (pos % 64); }
  // Named as the member of the standard containers it stands in for.
  bool contains(int64_t pos) const {
    if (pos < 0 || static_cast<uint64_t>(pos) / 64 >= bits_.size()) return false;
    return (bits_[static_cast<size_t>(pos) / 64] >> (pos % 64) & 1) != 0;
  }
  // Calls visit(pos) for every position, in increasing order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (size_t w = 0; w < bits_.size(); ++w)
      for (uint64_t word = bits_[w]; word != 0; word &= word - 1)
        visit(static_cast<int64_t>(w * 64 + static_cast<size_t>(std::countr_zero(word))));
  }

 private:
  std::vector<uint64_t> bits_;
};

// What an entry's text is: a name's codes are looked up in the name
// dictionary, a title's are code page 437 as they stand.
enum class EntryText { kTitle, kName };

class Checker {
 public:
  Checker(DataFiles& files, const CatalogueReach& reach, std::ostream& out,
          bool stopAtFirst = false)
      : files_(files), reach_(reach), findings_(out, stopAtFirst) {
    shows_ = Load(files.shows, reach_.shows.end);
    descriptions_ = Load(files.descriptions, reach_.descriptions.end);
  }

  uint64_t Run() {
    for (const ReachFinding& f : ReachFindings(reach_))
      Find(FindingKind::kBeyondReach, {f.file, "byte", f.byte}, f.what);
    if (reach_.shows.beyond == 0) Partial(FileId::kShows);
    if (reach_.descriptions.beyond == 0) Partial(FileId::kDescriptions);
    if (reach_.starsIndex.beyond == 0) Partial(FileId::kStarsIndex);
    if (reach_.directorIndex.beyond == 0) Partial(FileId::kDirectorIndex);
    if (reach_.titlesIndex.beyond == 0) Partial(FileId::kTitlesIndex);
    titleEntries_ = Entries(FileId::kTitles, reach_.titles, EntryText::kTitle);
    opened_ = PositionSet(static_cast<size_t>(reach_.titles.end));
    findings_.EndPass();
    actorEntries_ = Entries(FileId::kStars, reach_.stars, EntryText::kName);
    findings_.EndPass();
    directorEntries_ = Entries(FileId::kDirectors, reach_.directors, EntryText::kName);
    findings_.EndPass();
    showCount_ = std::min(static_cast<int64_t>(shows_.size() / kShowRecordSize), kMaxShows);
    for (void (Checker::*pass)() :
         {&Checker::ActorLinks, &Checker::DirectorLinks, &Checker::TitleLinks, &Checker::Shows}) {
      (this->*pass)();
      findings_.EndPass();
    }
    return findings_.Count();
  }

 private:
  void Find(FindingKind kind, const Where& where, const std::string& what) {
    if (findings_.Counts(kind, where.file)) findings_.Write(where, what);
  }

  // For findings that may come by the million: the text is made only when
  // it is written.
  template <typename MakeWhat>
  void FindLazily(FindingKind kind, const Where& where, MakeWhat makeWhat) {
    if (findings_.Counts(kind, where.file)) findings_.Write(where, makeWhat());
  }

  void Partial(FileId id) {
    const char* name = FileName(id);
    const int unit = FileOf(id).unit;
    const int64_t size = (files_.*MemberOf(id)).file.Size();
    const int64_t rest = size % unit;
    if (rest != 0)
      Find(FindingKind::kPartialRecord, {name, "record", size / unit},
           "partial record of " + std::to_string(rest) + " bytes at the end, never read");
  }

  // The TextPos of every entry that can be reached, walking the file from
  // its first entry.
  EntrySet Entries(FileId id, const FileReach& reach, EntryText text) {
    const char* name = FileName(id);
    DataFile& f = files_.*MemberOf(id);
    EntrySet entries(reach.end + 1);
    const int64_t size = f.file.Size();
    int64_t pos = kFirstEntry;
    char stored[256];
    while (pos < reach.end) {
      uint8_t lengthByte = 0;
      f.file.ReadAt(pos, &lengthByte, 1);
      const int64_t length = lengthByte;
      if (pos + 1 + length > size) {
        Find(FindingKind::kEntryPastEnd, {name, "byte", pos},
             "entry of length " + std::to_string(length) + " reaches past the end of the file (" +
                 std::to_string(size) + " bytes)");
        entries.Add(pos);
        break;
      }
      if (text == EntryText::kName) {
        f.file.ReadAt(pos + 1, reinterpret_cast<uint8_t*>(stored), static_cast<size_t>(length));
        for (char c : Unscramble(std::string(stored, static_cast<size_t>(length)))) {
          auto code = static_cast<uint8_t>(c);
          if (code > kNameCodeLast) {
            FindLazily(FindingKind::kNameCode, {name, "byte", pos}, [&] {
              return "code " + std::to_string(code) +
                     " has no entry in the name dictionary and is dropped";
            });
            break;
          }
        }
      }
      entries.Add(pos);
      pos += 1 + length;
    }
    return entries;
  }

  bool ShowMissing(FileId index, size_t record, uint16_t showNo) {
    if (showNo < showCount_) return false;
    FindLazily(FindingKind::kShowMissing, {FileName(index), "record", static_cast<int64_t>(record)},
               [&] {
                 return "links to show " + std::to_string(showNo) + ", which does not exist (" +
                        std::to_string(showCount_) + " shows)";
               });
    return true;
  }

  // A position behind the file's reach is not looked for: the reach is a
  // finding of its own.
  void EntryMissing(FileId index, size_t record, int64_t pos, const EntrySet& entries,
                    const FileReach& reach, const char* what, FileId textFile) {
    if (entries.contains(pos) || (pos >= reach.end && reach.beyond > 0)) return;
    const Where where{FileName(index), "record", static_cast<int64_t>(record)};
    FindLazily(FindingKind::kEntryMissing, where, [&] {
      return what + (" at " + std::to_string(pos)) + " is not an entry of " + FileName(textFile);
    });
  }

  // Both ends of link `record` of an index: its show and its entry.
  void LinkMissing(FileId index, size_t record, uint16_t showNo, int64_t pos,
                   const EntrySet& entries, const FileReach& reach, const char* what,
                   FileId textFile) {
    EntryMissing(index, record, pos, entries, reach, what, textFile);
    ShowMissing(index, record, showNo);
  }

  // Calls visit(record number, its bytes, where they start) for every whole
  // record of an index file within its reach, read some thousands of records
  // at a time.
  template <typename Visit>
  static void EachLink(DataFile& f, const FileReach& reach, int unit, Visit visit) {
    const auto count = static_cast<size_t>(reach.end / unit);
    const size_t perChunk = (size_t{1} << 16) / static_cast<size_t>(unit);
    std::string chunk(perChunk * static_cast<size_t>(unit), '\0');
    for (size_t first = 0; first < count; first += perChunk) {
      const size_t n = std::min(perChunk, count - first);
      const size_t got =
          f.file.ReadAt(static_cast<int64_t>(first) * unit,
                        reinterpret_cast<uint8_t*>(chunk.data()), n * static_cast<size_t>(unit));
      for (size_t i = 0; i < got / static_cast<size_t>(unit); ++i)
        visit(first + i, chunk, i * static_cast<size_t>(unit));
    }
  }

  void ActorLinks() {
    int64_t previous = -1;
    EachLink(files_.starsIndex, reach_.starsIndex, kActorLinkSize,
             [&](size_t r, const std::string& link, size_t at) {
               auto actor = static_cast<int32_t>(Get32(link, at));
               uint16_t showNo = Get16(link, at + 4);
               LinkMissing(FileId::kStarsIndex, r, showNo, actor, actorEntries_, reach_.stars,
                           "actor", FileId::kStars);
               const Where where{FileName(FileId::kStarsIndex), "record", static_cast<int64_t>(r)};
               if (showNo < previous)
                 FindLazily(FindingKind::kCastOutOfOrder, where, [&] {
                   return "show " + std::to_string(showNo) + " after show " +
                          std::to_string(previous) + ": out of show order, so casts are cut short";
                 });
               previous = showNo;
               if (firstCastLink_[showNo] < 0) firstCastLink_[showNo] = static_cast<int64_t>(r);
             });
  }

  void DirectorLinks() {
    EachLink(files_.directorIndex, reach_.directorIndex, kDirectorLinkSize,
             [&](size_t r, const std::string& link, size_t at) {
               LinkMissing(FileId::kDirectorIndex, r, Get16(link, at + 2), Get16(link, at),
                           directorEntries_, reach_.directors, "director", FileId::kDirectors);
             });
  }

  void TitleLinks() {
    EachLink(files_.titlesIndex, reach_.titlesIndex, kTitleLinkSize,
             [&](size_t r, const std::string& link, size_t at) {
               auto title = static_cast<int32_t>(Get32(link, at));
               uint16_t showNo = Get16(link, at + 4);
               LinkMissing(FileId::kTitlesIndex, r, showNo, title, titleEntries_, reach_.titles,
                           "title", FileId::kTitles);
               // A title opens the show of its first link only, and only a title that
               // is an entry is ever listed to open one.
               if (titleEntries_.contains(title) && !opened_.contains(title)) {
                 opened_.Add(static_cast<size_t>(title));
                 openingShows_.insert(showNo);
               }
             });
  }

  void Shows() {
    const int64_t descRecords = static_cast<int64_t>(descriptions_.size() / kDescRecordSize);
    for (int64_t s = 0; s < showCount_; ++s) {
      uint8_t bytes[kShowRecordSize];
      std::copy_n(shows_.data() + s * kShowRecordSize, kShowRecordSize,
                  reinterpret_cast<char*>(bytes));
      const ShowRecord r = UnpackShowRecord(bytes);
      const Where at{FileName(FileId::kShows), "record", s};
      auto title = [&](const char* field, uint16_t pos) {
        if (!titleEntries_.contains(pos))
          Find(FindingKind::kTitleNotEntry, at,
               field + (" " + std::to_string(pos)) + " is not an entry of " +
                   FileName(FileId::kTitles));
      };
      title("TitlePos", r.TitlePos);
      if (r.AltTitle1 != kNoAltTitle) title("AltTitle1", r.AltTitle1);
      if (r.AltTitle2 != kNoAltTitle) title("AltTitle2", r.AltTitle2);
      const int64_t first = firstCastLink_[static_cast<size_t>(s)];
      if (first >= 0 && r.CastStart != first)
        Find(FindingKind::kCastStart, at,
             "CastStart " + std::to_string(r.CastStart) + " is not the show's first link in " +
                 FileName(FileId::kStarsIndex) + " (record " + std::to_string(first) + ")");
      if (!openingShows_.contains(static_cast<uint16_t>(s)))
        Find(FindingKind::kNoOpeningTitle, at,
             std::string("no title in ") + FileName(FileId::kTitlesIndex) + " opens this show");
      if (r.DescStart >= descRecords)
        Find(FindingKind::kDescStartPastEnd, at,
             "DescStart " + std::to_string(r.DescStart) + " is past the end of " +
                 FileName(FileId::kDescriptions) + " (" + std::to_string(descRecords) +
                 " records)");
      else
        Description(s, r.DescStart, descRecords);
    }
  }

  // Decodes as far as the reader does: to the 0 that ends the text, to the
  // end of the file, or until the text fills the reader's buffer, where the
  // reader cuts it. So no description costs more than a buffer's worth, even
  // where none has an end. Codes without a dictionary entry add nothing to
  // the text, so the records read are bounded as well, at a number that only
  // a description mostly made of them reaches.
  void Description(int64_t show, int64_t start, int64_t records) {
    static constexpr int64_t kMostRecords = kMostDescriptionRecords;
    const Where at{FileName(FileId::kDescriptions), "record", start};
    const std::string which = "description of show " + std::to_string(show);
    const std::string buffer = std::to_string(kDescriptionBufferSize) + "-byte buffer";
    size_t length = 0;  // decoded bytes before the terminating 0
    bool strange = false;
    const int64_t last = std::min(records, start + kMostRecords);
    for (int64_t rec = start; rec < last; ++rec) {
      for (size_t i = 0; i < kDescRecordSize; ++i) {
        auto d = static_cast<uint8_t>(Byte(descriptions_, rec * kDescRecordSize + i) ^
                                      DescriptionKey(i));
        if (d == 0) {
          if (length >= kDescriptionBufferSize)
            Find(FindingKind::kDescriptionTooLong, at,
                 which + " decodes to " + std::to_string(length) + " bytes, more than the " +
                     buffer + " holds, and is cut");
          return;
        }
        if (d < kWordCodeFirst) {
          length += 1;
        } else if (d <= kWordCodeLast) {
          length += WordDictionary(d).size();
        } else if (!strange) {
          strange = true;
          Find(FindingKind::kDescriptionCode, at,
               which + " holds code " + std::to_string(d) +
                   ", which has no entry in the word dictionary and is dropped");
        }
      }
      if (length >= kDescriptionBufferSize) {
        Find(FindingKind::kDescriptionCut, at,
             which + " does not end within the " + buffer + " it is read into, and is cut");
        return;
      }
    }
    if (last < records)
      Find(FindingKind::kDescriptionUnended, at,
           which + " has no end within " + std::to_string(kMostRecords) +
               " records, and is not followed further");
    else
      Find(FindingKind::kDescriptionAtFileEnd, at,
           which + " has no end before the end of the file");
  }

  DataFiles& files_;
  const CatalogueReach reach_;
  std::string shows_, descriptions_;  // as far as they can be reached
  EntrySet titleEntries_, actorEntries_, directorEntries_;
  int64_t showCount_ = 0;
  std::vector<int64_t> firstCastLink_ = std::vector<int64_t>(kMaxShows, -1);  // by show
  PositionSet opened_;  // the title entries that open a show
  std::set<uint16_t> openingShows_;
  FindingOutput findings_;
};

}  // namespace

uint64_t CheckCatalogue(DataFiles& files, const CatalogueReach& reach, std::ostream& out) {
  return Checker(files, reach, out).Run();
}

bool CatalogueDamaged(DataFiles& files, const CatalogueReach& reach) {
  std::ostream nowhere(nullptr);
  try {
    Checker(files, reach, nowhere, true).Run();
  } catch (const FirstFinding&) {
    return true;
  }
  return false;
}

std::vector<std::string> CheckCatalogue(DataFiles& files) {
  std::ostringstream out;
  CheckCatalogue(files, ReachOf(files), out);
  std::istringstream in(out.str());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace velmora
