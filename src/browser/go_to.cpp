// SPDX-License-Identifier: MIT
// The reaction to '/': a text is asked for in the prompt box, and the
// highlight moves to the next entry whose text begins with it, in any case,
// on its page drawn afresh; when there is none a box says so and the list
// stays as it was. n and N do the same again with the last text, to the next
// and the previous entry. The search walks only the buckets of the list that
// hold a text beginning as the typed one can.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "browser/browser.h"
#include "shell/screen_frame.h"
#include "store/text_decoding.h"

namespace velmora {

namespace {

constexpr std::string_view kGoToPrompt = "Go to:";
constexpr std::string_view kNoEntry = " No entry begins with that text ";
// The no-entry box is centred where the search's no-match box stands.
constexpr int kNoEntryColumn = 21 + (40 - static_cast<int>(kNoEntry.size())) / 2;
constexpr int kNoEntryRow = 13;

// The go-to's own case rule: ASCII, and the code page 437 letters that
// have both cases, each small letter to its capital. The description search
// and the sort keep the one rule of the store, ASCII alone.
constexpr uint8_t FoldForGoTo(uint8_t c) {
  switch (c) {
    case 0x87: return 0x80;  // ç Ç
    case 0x81: return 0x9A;  // ü Ü
    case 0x82: return 0x90;  // é É
    case 0x84: return 0x8E;  // ä Ä
    case 0x86: return 0x8F;  // å Å
    case 0x91: return 0x92;  // æ Æ
    case 0x94: return 0x99;  // ö Ö
    case 0xA4: return 0xA5;  // ñ Ñ
    default: return UpperCaseByte(c);
  }
}

std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(FoldForGoTo(static_cast<uint8_t>(c)));
  return out;
}

// `folded` is folded already; the text is folded by the same rule, byte by
// byte, so that the walk through a long list allocates nothing.
bool BeginsWith(std::string_view text, std::string_view folded) {
  if (text.size() < folded.size()) return false;
  for (size_t i = 0; i < folded.size(); ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (FoldForGoTo(c) != static_cast<uint8_t>(folded[i])) return false;
  }
  return true;
}

// A stretch of the list: the node `first`, at index `begin`, up to `end`.
struct Span {
  const PickNode* first = nullptr;
  size_t begin = 0;
  size_t end = 0;
};

// The stretches, in list order and none past `onPages`, where an entry can
// begin with a byte that folds to `folded`: the buckets holding a text that
// begins with such a byte, or the whole list when its layout is unknown.
struct Spans {
  std::array<Span, kBucketCount> at{};
  size_t count = 0;

  void Add(const PickNode* first, size_t begin, size_t end) {
    if (begin >= end || first == nullptr) return;
    if (count > 0 && at[count - 1].end == begin)
      at[count - 1].end = end;  // the next bucket
    else
      at[count++] = {first, begin, end};
  }
};

Spans WhereEntriesBegin(const PickList& list, uint8_t folded, size_t onPages) {
  Spans spans;
  const BucketLayout& layout = list.layout;
  if (layout.head != list.head) {
    spans.Add(list.head, 0, onPages);
    return spans;
  }
  uint32_t buckets = 0;
  for (size_t c = 0; c < layout.startsWith.size(); ++c)
    if (FoldForGoTo(static_cast<uint8_t>(c)) == folded) buckets |= layout.startsWith[c];
  for (size_t b = 0; b < kBucketCount; ++b) {
    if ((buckets >> b & 1) == 0) continue;
    spans.Add(layout.first[b], layout.start[b], std::min(layout.start[b + 1], onPages));
  }
  return spans;
}

// The index of the first entry matching from `node`, at `index`, up to
// `end`; `end` when there is none.
template <typename Match>
size_t FirstMatch(const PickNode* node, size_t index, size_t end, const Match& matches) {
  for (; index < end && node != nullptr; ++index, node = node->next)
    if (matches(*node)) return index;
  return end;
}

// The first match behind the highlighted entry `at` (index `from`), else the
// first from the top up to and with the highlighted one; `none` for none.
template <typename Match>
size_t NextMatch(const Spans& spans, const PickNode* at, size_t from, size_t none,
                 const Match& matches) {
  for (size_t i = 0; i < spans.count; ++i) {
    const Span& s = spans.at[i];
    if (s.end <= from + 1) continue;
    const size_t found = s.begin > from ? FirstMatch(s.first, s.begin, s.end, matches)
                                        : FirstMatch(at->next, from + 1, s.end, matches);
    if (found != s.end) return found;
  }
  for (size_t i = 0; i < spans.count && spans.at[i].begin <= from; ++i) {
    const Span& s = spans.at[i];
    const size_t end = std::min(s.end, from + 1);
    const size_t found = FirstMatch(s.first, s.begin, end, matches);
    if (found != end) return found;
  }
  return none;
}

// The last match before the highlighted entry (index `from`), else the last
// one behind it (the walk back wraps to the end), else the highlighted one;
// `none` for none. The chain runs one way only, so the stretches are walked
// from their first nodes.
template <typename Match>
size_t PreviousMatch(const Spans& spans, size_t from, size_t none, const Match& matches) {
  size_t before = none;
  size_t after = none;
  bool itself = false;
  for (size_t i = 0; i < spans.count; ++i) {
    const Span& s = spans.at[i];
    const PickNode* node = s.first;
    for (size_t index = s.begin; index < s.end && node != nullptr; ++index, node = node->next) {
      if (!matches(*node)) continue;
      if (index < from)
        before = index;
      else if (index > from)
        after = index;
      else
        itself = true;
    }
  }
  return before != none ? before : after != none ? after : itself ? from : none;
}

// Moves the highlight to the entry found, on its page drawn afresh, as a page
// change draws it; when there is none a box over the page says so.
void GoTo(ListContext& ctx, BrowserState& state, std::string_view text, int direction) {
  if (!text.empty() && !FindEntryFrom(ctx.list, text, state.page, state.row, direction)) {
    RedrawPage(ctx, state.kind, state.page);
    MessageBox(ctx.shell, kNoEntryColumn, kNoEntryRow, kNoEntry, ctx.shell.MessageBack(),
               BoxStays::kUntilKey);
  }
  RedrawPage(ctx, state.kind, state.page);
  DrawHighlightedCell(ctx, state.kind, state.page, state.row);
}

}  // namespace

bool FindEntryFrom(const PickList& list, std::string_view text, uint16_t& page, uint16_t& row,
                   int direction) {
  const PickNode* at = NodeAt(list, page, row);
  if (text.empty() || at == nullptr) return false;
  const std::string folded = Folded(text);
  auto matches = [&folded](const PickNode& node) {
    return !IsReturnEntry(node) && BeginsWith(node.text, folded);
  };

  // Entries behind the last page are on no page and cannot be shown.
  const size_t perPage = list.entriesPerPage;
  const size_t onPages = (list.pageCount - 1) * perPage + list.lastPageCount;
  const size_t from = (page - 1) * perPage + (row - 1);
  // Every match lies where a text begins with a byte that folds as the
  // text's first one does.
  const Spans spans = WhereEntriesBegin(list, static_cast<uint8_t>(folded.front()), onPages);
  const size_t found = direction >= 0 ? NextMatch(spans, at, from, onPages, matches)
                                      : PreviousMatch(spans, from, onPages, matches);
  if (found == onPages) return false;
  page = static_cast<uint16_t>(found / perPage + 1);
  row = static_cast<uint16_t>(found % perPage + 1);
  return true;
}

void StartGoTo(ListContext& ctx, BrowserState& state) {
  if (ctx.list.pageCount == 0) return;  // an empty list: nothing to go to
  std::string text;                     // empty after Esc
  PromptInBox(ctx, kGoToPrompt, text);
  UseNormalColours(ctx.shell);
  // Esc and an empty text leave the last text for n and N as it was.
  if (!text.empty()) state.goToText = text;
  // The box is gone with the page drawn afresh.
  GoTo(ctx, state, text, +1);
}

void RepeatGoTo(ListContext& ctx, BrowserState& state, int direction) {
  if (ctx.list.pageCount == 0 || state.goToText.empty()) return;
  GoTo(ctx, state, state.goToText, direction);
}

}  // namespace velmora
