// SPDX-License-Identifier: MIT
// The reaction to S: the search text is asked for with the list on screen set
// aside; the titles found come up with a return to that list, or, when
// nothing matches or the user cancels, that list comes back as it was.
#include "browser/browser.h"
#include "shell/screen_frame.h"

namespace velmora {

namespace {

constexpr std::string_view kSearchPrompt = "Enter text to search for:";
constexpr std::string_view kNoMatch = " No matching text found in descriptions ";

}  // namespace

void StartSearch(ListContext& ctx, BrowserState& state) {
  // From a drill-down or a result list, go back to the list it leads to, so
  // that only one list is ever set aside.
  if (HasSavedList(state)) ReturnToSavedList(ctx, state);
  SaveContext(ctx, state);
  PromptSearchText(ctx, kSearchPrompt, state.searchText);

  bool found = false;
  if (!state.searchText.empty()) {
    SwitchList(ctx, state, ListKind::kSearch);
    // The return entry alone means no show matched.
    found = ctx.list.pageCount > 1 || ctx.list.lastPageCount > 1;
  }
  if (found) {
    state.page = 1;
    state.row = 1;
  } else {
    ReturnToSavedList(ctx, state);
    RedrawPage(ctx, state.kind, state.page);
    if (!state.searchText.empty()) {
      MessageBox(ctx.shell, 21, 13, kNoMatch, ctx.shell.MessageBack(), BoxStays::kUntilKey);
    }
  }
  RedrawPage(ctx, state.kind, state.page);
  DrawHighlightedCell(ctx, state.kind, state.page, state.row);
}

}  // namespace velmora
