// SPDX-License-Identifier: MIT
// The loaders: each empties the pick list, reads its source from the start,
// inserts one entry per item, chains the buckets and cuts the pages.
#include "picklist/loaders.h"

#include <string>

#include "shell/screen_frame.h"
#include "store/description_search.h"
#include "store/readers.h"

namespace velmora {

namespace {

constexpr std::string_view kReturnToPrevious = "<RETURN TO PREVIOUS LIST>";
constexpr std::string_view kReturnToActors = "<RETURN TO ACTOR LIST>";
constexpr std::string_view kReturnToDirectors = "<RETURN TO DIRECTOR LIST>";
constexpr std::string_view kReturnToYears = "<RETURN TO YEAR LIST>";

void Empty(ListContext& ctx) {
  FreeList(ctx.list, ctx.heap);
  ClearBuckets(ctx.list);
}

void Finish(ListContext& ctx, uint16_t entriesPerPage) {
  ChainBuckets(ctx.list, ctx.shell);
  ctx.list.entriesPerPage = entriesPerPage;
  CutPages(ctx.list);
}

void Add(ListContext& ctx, std::string_view text, int32_t value, EntryOrder order) {
  AddEntry(ctx.list, ctx.heap, ctx.shell, text, value, order);
}

// A title position of a show record, widened with zeros.
void AddTitleAt(ListContext& ctx, uint16_t pos) {
  Add(ctx, TitleAt(ctx.files, pos), static_cast<int32_t>(pos), EntryOrder::kByTitleKey);
}

// The main title, then each alternate title that is set.
void AddAllTitles(ListContext& ctx, const ShowRecord& show) {
  AddTitleAt(ctx, show.TitlePos);
  if (show.AltTitle1 != kNoAltTitle) AddTitleAt(ctx, show.AltTitle1);
  if (show.AltTitle2 != kNoAltTitle) AddTitleAt(ctx, show.AltTitle2);
}

using TextReader = TextItem (*)(DataFiles&);

// The entries of a main list between two looks for a Ctrl-Break, which
// ends the program in the middle of a long load too.
constexpr uint32_t kEntriesPerBreakCheck = 4096;

// A main list of one text file, in either order.
void LoadTextList(ListContext& ctx, ListKind kind, int col, std::string_view box,
                  void (*rewind)(DataFiles&), TextReader next, EntryOrder order) {
  MessageBox(ctx.shell, col, 20, box, ctx.shell.MessageBack(), BoxStays::kWhileWorking);
  Empty(ctx);
  rewind(ctx.files);
  uint32_t added = 0;
  for (TextItem item = next(ctx.files); item.pos != -1; item = next(ctx.files)) {
    if (++added % kEntriesPerBreakCheck == 0) ctx.shell.keys.CheckBreak();
    Add(ctx, item.text, item.pos, order);
  }
  ChainBuckets(ctx.list, ctx.shell);
  UseNormalColours(ctx.shell);
  ctx.list.entriesPerPage = PageSizeOf(kind);
  CutPages(ctx.list);
}

// The main title of every linked show that SHOWS.DAT holds; a link to a show
// it does not hold adds nothing.
template <typename Find>
void LoadLinkedShows(ListContext& ctx, Find find, std::string_view returnEntry) {
  Empty(ctx);
  int32_t resume = 0;
  for (int32_t s = find(resume); s != -1; s = find(resume)) {
    const auto showNo = static_cast<uint16_t>(s);
    if (!ShowExists(ctx.files, showNo)) continue;
    ShowRecord show;
    ReadShow(ctx.files, showNo, show);
    AddTitleAt(ctx, show.TitlePos);
  }
  Add(ctx, returnEntry, -1, EntryOrder::kByTitleKey);
  Finish(ctx, ctx.list.entriesPerPage);
}

}  // namespace

void LoadTitleList(ListContext& ctx) {
  LoadTextList(ctx, ListKind::kTitles, 25, "  Reading Title List  ", RewindTitles, ReadNextTitle,
               EntryOrder::kByTitleKey);
}

// Names are kept whole, whatever their length.
void LoadActorList(ListContext& ctx) {
  LoadTextList(ctx, ListKind::kActors, 25, "  Reading Actor List  ", RewindActors, ReadNextActor,
               EntryOrder::kByText);
}

void LoadDirectorList(ListContext& ctx) {
  LoadTextList(ctx, ListKind::kDirectors, 23, "  Reading Director List  ", RewindDirectors,
               ReadNextDirector, EntryOrder::kByText);
}

void LoadYearList(ListContext& ctx) {
  MessageBox(ctx.shell, 25, 20, "  Reading Year List  ", ctx.shell.MessageBack(),
             BoxStays::kWhileWorking);
  Empty(ctx);
  RewindShows(ctx.files);
  for (YearItem item = ReadNextYear(ctx.files); item.showNo != -1; item = ReadNextYear(ctx.files)) {
    AddYearEntry(ctx.list, ctx.heap, ctx.shell, std::to_string(item.year), item.year);
  }
  ChainBuckets(ctx.list, ctx.shell);
  UseNormalColours(ctx.shell);
  ctx.list.entriesPerPage = PageSizeOf(ListKind::kYears);
  CutPages(ctx.list);
}

void LoadSearchList(ListContext& ctx, std::string_view text) {
  Empty(ctx);
  const DescriptionSearch search(text);
  for (int32_t n = search.FindFrom(ctx.files, 0); n != -1; n = search.FindFrom(ctx.files, n + 1)) {
    const auto showNo = static_cast<uint16_t>(n);
    if (ShowExists(ctx.files, showNo)) {
      ShowRecord show;
      ReadShow(ctx.files, showNo, show);
      AddAllTitles(ctx, show);
    }
  }
  Add(ctx, kReturnToPrevious, -1, EntryOrder::kByTitleKey);
  Finish(ctx, PageSizeOf(ListKind::kSearch));
}

void LoadShowsOfActor(ListContext& ctx, int32_t value) {
  LoadLinkedShows(
      ctx, [&ctx, value](int32_t& resume) { return FindShowOfActor(ctx.files, value, resume); },
      kReturnToActors);
}

void LoadShowsOfDirector(ListContext& ctx, int32_t value) {
  const auto pos = static_cast<uint16_t>(value & 0xFFFF);
  LoadLinkedShows(
      ctx, [&ctx, pos](int32_t& resume) { return FindShowOfDirector(ctx.files, pos, resume); },
      kReturnToDirectors);
}

// Every show of SHOWS.DAT is examined, to the end of the file; shows of the
// year 0 are listed under the year 0 like any other.
void LoadShowsOfYear(ListContext& ctx, int32_t value) {
  ctx.list.entriesPerPage = PageSizeOf(ListKind::kTitles);
  Empty(ctx);
  RewindShows(ctx.files);
  ShowRecord show;
  while (ReadNextShow(ctx.files, show) != -1) {
    if (static_cast<int32_t>(show.Year) == value) AddAllTitles(ctx, show);
  }
  Add(ctx, kReturnToYears, -1, EntryOrder::kByTitleKey);
  Finish(ctx, PageSizeOf(ListKind::kTitles));
}

}  // namespace velmora
