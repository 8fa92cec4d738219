// SPDX-License-Identifier: MIT
// Fuzzing of the whole store: one input becomes the eight catalogue files,
// read from memory through the same file access as files on disk, and every
// reader, scan and decoder runs over them with its results checked against
// the bounds they promise. Every loop is bounded, so a reader that stopped
// making progress shows as a trap.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "store/data_files.h"
#include "store/description_search.h"
#include "store/readers.h"
#include "store/text_decoding.h"

namespace velmora {
namespace {

constexpr int kMaxSteps = 70000;  // more than any file of the input can hold

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckText(const std::string& text) { Check(text.size() <= kMaxTextLength); }

size_t DescriptionLength(const DescriptionBuffer& buffer) {
  const void* zero = std::memchr(buffer.data(), 0, buffer.size());
  Check(zero != nullptr);
  return static_cast<size_t>(static_cast<const uint8_t*>(zero) - buffer.data());
}

// The sequential pass over one text file, with the positional reader and the
// index scan on each entry it gives.
template <typename Next, typename At, typename Scan>
void TextPass(DataFiles& files, DataFile& file, Next next, At at, Scan scan) {
  int steps = 0;
  for (TextItem item = next(files); item.pos >= 0; item = next(files)) {
    Check(++steps < kMaxSteps);
    CheckText(item.text);
    Check(item.pos >= 2 && item.pos < file.file.Size());
    int64_t passPos = file.pos;
    Check(at(files, item.pos) == item.text);
    int32_t resume = 0;
    int scans = 0;
    while (scan(files, item.pos, resume) >= 0) Check(++scans < kMaxSteps);
    file.pos = passPos;  // the pass goes on where it was
  }
  TextItem end = next(files);
  Check(end.pos == -1 && end.text.empty());
}

void RunStore(DataFiles& files, const std::string& pattern) {
  RewindTitles(files);
  TextPass(files, files.titles, ReadNextTitle, TitleAt,
           [](DataFiles& d, int32_t pos, int32_t& r) { return FindShowOfTitle(d, pos, r); });
  RewindActors(files);
  TextPass(files, files.stars, ReadNextActor, ActorAt,
           [](DataFiles& d, int32_t pos, int32_t& r) { return FindShowOfActor(d, pos, r); });
  RewindDirectors(files);
  TextPass(files, files.directors, ReadNextDirector, DirectorAt,
           [](DataFiles& d, int32_t pos, int32_t& r) {
             return FindShowOfDirector(d, static_cast<uint16_t>(pos), r);
           });

  const int64_t shows = files.shows.Records();
  RewindShows(files);
  int steps = 0;
  for (YearItem y = ReadNextYear(files); y.showNo >= 0; y = ReadNextYear(files)) {
    Check(++steps < kMaxSteps && y.showNo < shows);
  }
  Check(ReadNextYear(files).year == 0);

  // Each show's description is decoded once, and kept upper-cased for the
  // search below.
  RewindShows(files);
  ShowRecord record;
  DescriptionBuffer buffer;
  std::vector<std::string> folded(static_cast<size_t>(std::min(shows, kMaxShows)));
  steps = 0;
  for (int32_t s = ReadNextShow(files, record); s >= 0; s = ReadNextShow(files, record)) {
    Check(++steps < kMaxSteps);
    ShowRecord shown;
    ReadShow(files, static_cast<uint16_t>(s), shown);
    Check(shown.Year == record.Year && shown.DescStart == record.DescStart);
    CheckText(TitleAt(files, shown.TitlePos));
    CheckText(TitleAt(files, shown.AltTitle1));
    CheckText(TitleAt(files, shown.AltTitle2));
    int32_t resume = 0;
    CheckText(DirectorAt(files, FindDirectorOfShow(files, static_cast<uint16_t>(s), resume)));
    resume = shown.CastStart;
    int cast = 0;
    for (int32_t actor; (actor = NextCastMember(files, static_cast<uint16_t>(s), resume)) >= 0;) {
      Check(++cast < kMaxSteps);
      CheckText(ActorAt(files, actor));
    }
    buffer.fill(0xAA);
    ReadDescription(files, shown.DescStart, buffer);
    Check(static_cast<size_t>(s) < folded.size());
    folded[static_cast<size_t>(s)] = UpperCase(
        std::string(reinterpret_cast<const char*>(buffer.data()), DescriptionLength(buffer)));
  }
  Check(record.Year == 0);
  Check(steps == static_cast<int>(folded.size()));

  // The search against a plain one over the decoded descriptions.
  for (const std::string& p : {pattern, std::string("THE"), std::string("e")}) {
    std::vector<int32_t> expected;
    const std::string key = UpperCase(p);
    for (size_t s = 0; s < folded.size() && !key.empty(); ++s)
      if (folded[s].find(key) != std::string::npos) expected.push_back(static_cast<int32_t>(s));
    // One search object for the whole walk, as the search list's loader has.
    const DescriptionSearch search(p);
    std::vector<int32_t> found;
    for (int32_t s = search.FindFrom(files, 0); s >= 0; s = search.FindFrom(files, s + 1)) {
      Check(found.size() < expected.size());
      found.push_back(s);
    }
    Check(found == expected);
  }
  Check(SearchDescriptions(files, "x", -1) == -1);
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  const fuzz::FuzzInput in = fuzz::SplitInput(data, size);

  // The decoders on their own, over the raw pattern bytes.
  CheckText(DecodeName(in.pattern));
  Check(Unscramble(Unscramble(in.pattern)) == in.pattern);
  Check(UpperCase(in.pattern).size() == in.pattern.size());

  std::array<std::string_view, kCatalogueFiles.size()> bytes;
  for (size_t i = 0; i < in.files.size(); ++i) bytes[i] = in.files[i];
  DataFiles files;
  OpenDataFilesInMemory(files, bytes);
  RunStore(files, in.pattern);
  CloseDataFiles(files);
  return 0;
}
