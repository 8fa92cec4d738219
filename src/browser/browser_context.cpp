// SPDX-License-Identifier: MIT
// The one list the browser can set aside: detached around a drill-down or a
// search and re-installed, or released, afterwards.
#include "browser/browser.h"

namespace velmora {

void SaveContext(ListContext& ctx, BrowserState& state) {
  PickList& list = ctx.list;
  state.savedHead = list.head;
  list.head = nullptr;
  state.savedKind = state.kind;
  state.savedPage = state.page;
  state.savedRow = state.row;
  state.savedPerPage = list.entriesPerPage;
}

// The list on screen must have been released or detached before.
void RestoreContext(ListContext& ctx, BrowserState& state) {
  PickList& list = ctx.list;
  list.head = state.savedHead;
  state.kind = state.savedKind;
  state.page = state.savedPage;
  state.row = state.savedRow;
  list.entriesPerPage = state.savedPerPage;
  state.savedHead = nullptr;
}

void DropContext(ListContext& ctx, BrowserState& state) {
  if (state.savedHead == nullptr) return;
  FreeList(ctx.list, ctx.heap);
  ctx.list.head = state.savedHead;
  state.savedHead = nullptr;
  FreeList(ctx.list, ctx.heap);
}

bool HasSavedList(const BrowserState& state) {
  // A search list always has its start set aside, even when that was an
  // empty list (whose head is null).
  return state.savedHead != nullptr || state.kind == 'S';
}

}  // namespace velmora
