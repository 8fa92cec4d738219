// SPDX-License-Identifier: MIT
// The reaction to '/': a text is asked for in the prompt box, and the
// highlight moves to the next entry whose text begins with it, in any case,
// on its page drawn afresh; when there is none a box says so and the list
// stays as it was.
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

}  // namespace

bool FindEntryFrom(const PickList& list, std::string_view text, uint16_t& page, uint16_t& row) {
  const PickNode* at = NodeAt(list, page, row);
  if (text.empty() || at == nullptr) return false;
  const std::string folded = Folded(text);

  // Entries behind the last page are on no page and cannot be shown.
  const size_t perPage = list.entriesPerPage;
  const size_t onPages = (list.pageCount - 1) * perPage + list.lastPageCount;
  size_t index = (page - 1) * perPage + (row - 1);
  const PickNode* node = at;
  // Every other entry once, then the highlighted one itself.
  for (size_t step = 0; step < onPages; ++step) {
    node = node->next;
    ++index;
    if (node == nullptr || index == onPages) {
      node = list.head;
      index = 0;
    }
    if (!IsReturnEntry(*node) && BeginsWith(node->text, folded)) {
      page = static_cast<uint16_t>(index / perPage + 1);
      row = static_cast<uint16_t>(index % perPage + 1);
      return true;
    }
  }
  return false;
}

void StartGoTo(ListContext& ctx, BrowserState& state) {
  if (ctx.list.pageCount == 0) return;  // an empty list: nothing to go to
  std::string text;  // empty after Esc
  PromptInBox(ctx, kGoToPrompt, text);
  UseNormalColours(ctx.shell);
  if (!text.empty() && !FindEntryFrom(ctx.list, text, state.page, state.row)) {
    RedrawPage(ctx, state.kind, state.page);
    MessageBox(ctx.shell, kNoEntryColumn, kNoEntryRow, kNoEntry, ctx.shell.MessageBack(), true);
  }
  // The box is gone with the page drawn afresh, as a page change draws it.
  RedrawPage(ctx, state.kind, state.page);
  DrawHighlightedCell(ctx, state.kind, state.page, state.row);
}

}  // namespace velmora
