// SPDX-License-Identifier: MIT
// The one list the browser can set aside: detached around a drill-down or a
// search and re-installed, or released, afterwards.
#include <utility>

#include "browser/browser.h"

namespace velmora {

void SaveContext(ListContext& ctx, BrowserState& state) {
  state.savedHead = DetachList(ctx.list);
  state.savedKind = state.kind;
  state.savedPage = state.page;
  state.savedRow = state.row;
  state.savedPerPage = ctx.list.entriesPerPage;
}

void RestoreContext(ListContext& ctx, BrowserState& state) {
  ReinstallList(ctx.list, std::exchange(state.savedHead, nullptr), state.savedPerPage);
  state.kind = state.savedKind;
  state.page = state.savedPage;
  state.row = state.savedRow;
}

void ReturnToSavedList(ListContext& ctx, BrowserState& state) {
  FreeList(ctx.list, ctx.heap);
  RestoreContext(ctx, state);
}

void DropContext(ListContext& ctx, BrowserState& state) {
  if (state.savedHead == nullptr) return;
  FreeList(ctx.list, ctx.heap);
  // A detached list is released by putting it back and releasing it.
  ReinstallList(ctx.list, std::exchange(state.savedHead, nullptr), state.savedPerPage);
  FreeList(ctx.list, ctx.heap);
}

bool HasSavedList(const BrowserState& state) {
  // A search list always has its start set aside, even when that was an
  // empty list (whose head is null).
  return state.savedHead != nullptr || state.kind == ListKind::kSearch;
}

}  // namespace velmora
