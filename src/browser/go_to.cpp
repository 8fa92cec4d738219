// SPDX-License-Identifier: MIT
// The reaction to '/': a text is asked for in the prompt box, and the
// highlight moves to the next entry whose text begins with it, in any case,
// on its page drawn afresh; when there is none a box says so and the list
// stays as it was. n and N do the same again with the last text, to the next
// and the previous entry.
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
  size_t found = onPages;  // none
  if (direction >= 0) {
    // Every other entry once, then the highlighted one itself.
    size_t index = from;
    const PickNode* node = at;
    for (size_t step = 0; step < onPages && found == onPages; ++step) {
      node = node->next;
      ++index;
      if (node == nullptr || index == onPages) {
        node = list.head;
        index = 0;
      }
      if (matches(*node)) found = index;
    }
  } else {
    // The chain runs one way only, so it is walked once from the top: the
    // last match before the highlight, else the last one after it (the walk
    // back wraps to the end), else the highlighted entry itself.
    size_t before = onPages;
    size_t after = onPages;
    bool itself = false;
    size_t index = 0;
    for (const PickNode* node = list.head; node != nullptr && index < onPages;
         node = node->next, ++index) {
      if (!matches(*node)) continue;
      if (index < from) before = index;
      else if (index > from) after = index;
      else itself = true;
    }
    found = before != onPages ? before : after != onPages ? after : itself ? from : onPages;
  }
  if (found == onPages) return false;
  page = static_cast<uint16_t>(found / perPage + 1);
  row = static_cast<uint16_t>(found % perPage + 1);
  return true;
}

void StartGoTo(ListContext& ctx, BrowserState& state) {
  if (ctx.list.pageCount == 0) return;  // an empty list: nothing to go to
  std::string text;  // empty after Esc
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
