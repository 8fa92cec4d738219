// SPDX-License-Identifier: MIT
// The key loop of the browser: paging and the highlight bar, list switches,
// drill-down from an actor, a director or a year and the return, the show
// detail screen, the description search, the go-to by first letters and the
// key help.
#include "browser/browser.h"
#include "platform/pc/keyboard.h"
#include "shell/screen_frame.h"
#include "showview/show_view.h"

namespace velmora {

namespace {

// Entries on the current page; 0 for an empty list.
uint16_t EntriesOnPage(const PickList& list, uint16_t page) {
  if (list.pageCount == 0) return 0;
  return page == list.pageCount ? list.lastPageCount : list.entriesPerPage;
}

void ShowPage(ListContext& ctx, const BrowserState& state) {
  RedrawPage(ctx, state.kind, state.page);
  DrawHighlightedCell(ctx, state.kind, state.page, state.row);
}

void MoveDown(ListContext& ctx, BrowserState& state) {
  const PickList& list = ctx.list;
  DrawCell(ctx, state.kind, state.page, state.row);
  ++state.row;
  if (state.row > list.entriesPerPage ||
      (state.page == list.pageCount && state.row > list.lastPageCount)) {
    state.page = state.page >= list.pageCount ? 1 : static_cast<uint16_t>(state.page + 1);
    RedrawPage(ctx, state.kind, state.page);
    state.row = 1;
  }
  DrawHighlightedCell(ctx, state.kind, state.page, state.row);
}

void MoveUp(ListContext& ctx, BrowserState& state) {
  const PickList& list = ctx.list;
  DrawCell(ctx, state.kind, state.page, state.row);
  --state.row;
  if (state.row == 0) {
    --state.page;
    if (state.page == 0) {
      state.page = list.pageCount;
      state.row = list.lastPageCount;
    } else {
      state.row = list.entriesPerPage;
    }
    RedrawPage(ctx, state.kind, state.page);
  }
  DrawHighlightedCell(ctx, state.kind, state.page, state.row);
}

void TurnPage(ListContext& ctx, BrowserState& state, int direction) {
  const PickList& list = ctx.list;
  if (direction > 0) {
    state.page = state.page >= list.pageCount ? 1 : static_cast<uint16_t>(state.page + 1);
  } else {
    state.page = state.page <= 1 ? list.pageCount : static_cast<uint16_t>(state.page - 1);
  }
  state.row = 1;
  ShowPage(ctx, state);
}

// Home and End: the first or the last entry, its page drawn afresh.
void Jump(ListContext& ctx, BrowserState& state, uint16_t page, uint16_t row) {
  state.page = page;
  state.row = row;
  ShowPage(ctx, state);
}

void MoveAcross(ListContext& ctx, BrowserState& state, int direction) {
  DrawCell(ctx, state.kind, state.page, state.row);
  state.row = MoveColumn(ctx, state, state.row, direction);
  DrawHighlightedCell(ctx, state.kind, state.page, state.row);
}

void ActOnScanCode(ListContext& ctx, BrowserState& state, uint8_t code) {
  if (code == scan::kF1) {
    ShowHelp(ctx, state);
    return;
  }
  // On an empty list there is no cell to move to.
  if (ctx.list.pageCount == 0) return;
  switch (code) {
    case scan::kDown: MoveDown(ctx, state); break;
    case scan::kUp: MoveUp(ctx, state); break;
    case scan::kPgDn: TurnPage(ctx, state, +1); break;
    case scan::kPgUp: TurnPage(ctx, state, -1); break;
    case scan::kLeft: MoveAcross(ctx, state, -1); break;
    case scan::kRight: MoveAcross(ctx, state, +1); break;
    case scan::kHome: Jump(ctx, state, 1, 1); break;
    case scan::kEnd: Jump(ctx, state, ctx.list.pageCount, ctx.list.lastPageCount); break;
    default: break;
  }
}

void DrillDown(ListContext& ctx, BrowserState& state, int32_t value) {
  const ListKind from = state.kind;
  SaveContext(ctx, state);
  state.kind = ListKind::kTitles;
  if (from == ListKind::kActors) {
    LoadShowsOfActor(ctx, value);
  } else if (from == ListKind::kDirectors) {
    LoadShowsOfDirector(ctx, value);
  } else {
    LoadShowsOfYear(ctx, value);
  }
  state.page = 1;
  state.row = 1;
}

void Select(ListContext& ctx, BrowserState& state) {
  PickNode* entry = NodeAt(ctx.list, state.page, state.row);
  if (entry == nullptr) return;  // an empty list: nothing to select
  switch (state.kind) {
    case ListKind::kTitles:
    case ListKind::kSearch:
      // The return entry is told by its value, so that a title of its own
      // that begins with '<' opens its show like any other; a list with
      // nothing set aside has nothing to return to.
      if (IsReturnEntry(*entry) && HasSavedList(state)) {
        ReturnToSavedList(ctx, state);
      } else {
        OpenShowView(ctx.shell, ctx.files, entry->value);
      }
      break;
    case ListKind::kActors:
    case ListKind::kDirectors:
    case ListKind::kYears: DrillDown(ctx, state, entry->value); break;
    default: return;
  }
  ShowPage(ctx, state);
}

// T, A, D and Y: a main list from its first entry, whatever was set aside
// released.
void OpenMainList(ListContext& ctx, BrowserState& state, ListKind kind) {
  DropContext(ctx, state);
  SwitchList(ctx, state, kind);
  state.page = 1;
  state.row = 1;
  ShowPage(ctx, state);
}

void ActOnKey(ListContext& ctx, BrowserState& state, uint8_t key) {
  switch (key) {
    case 'Q':
    case 'q': state.quit = true; break;
    case code::kEnter: Select(ctx, state); break;
    case 'T':
    case 't': OpenMainList(ctx, state, ListKind::kTitles); break;
    case 'A':
    case 'a': OpenMainList(ctx, state, ListKind::kActors); break;
    case 'D':
    case 'd': OpenMainList(ctx, state, ListKind::kDirectors); break;
    case 'Y':
    case 'y': OpenMainList(ctx, state, ListKind::kYears); break;
    case 'S':
    case 's': StartSearch(ctx, state); break;
    case '/': StartGoTo(ctx, state); break;
    case 'n': RepeatGoTo(ctx, state, +1); break;
    case 'N': RepeatGoTo(ctx, state, -1); break;
    case code::kEscape:
    case code::kBackspace:
      // Back, as Enter on the return entry; the four main lists have nothing
      // to go back to.
      if (HasSavedList(state)) {
        ReturnToSavedList(ctx, state);
        ShowPage(ctx, state);
      }
      break;
    case '?': ShowHelp(ctx, state); break;
    default: break;
  }
}

// A click on a word of the help line is its key; a click on an entry moves
// the highlight there, and on the highlighted entry is Enter.
void ActOnClick(ListContext& ctx, BrowserState& state, ScreenPoint at) {
  if (const uint8_t key = HelpLineKeyAt(at.column, at.row); key != 0) {
    ActOnKey(ctx, state, key);
    return;
  }
  const uint16_t cell = CellAt(ctx, state.kind, at.column, at.row);
  if (cell == 0 || NodeAt(ctx.list, state.page, cell) == nullptr) return;
  if (cell == state.row) {
    Select(ctx, state);
    return;
  }
  DrawCell(ctx, state.kind, state.page, state.row);
  state.row = cell;
  DrawHighlightedCell(ctx, state.kind, state.page, state.row);
}

// Releases the list set aside at every end of the loop, also when the
// process ends from inside it (Ctrl-Break, out of memory).
class SavedListGuard {
 public:
  SavedListGuard(ListContext& ctx, BrowserState& state) : ctx_(ctx), state_(state) {}
  SavedListGuard(const SavedListGuard&) = delete;
  SavedListGuard& operator=(const SavedListGuard&) = delete;
  ~SavedListGuard() { DropContext(ctx_, state_); }

 private:
  ListContext& ctx_;
  BrowserState& state_;
};

}  // namespace

void SwitchList(ListContext& ctx, BrowserState& state, ListKind kind) {
  DrawListLabel(ctx, kind);
  FreeList(ctx.list, ctx.heap);
  state.kind = kind;
  switch (kind) {
    case ListKind::kTitles: LoadTitleList(ctx); break;
    case ListKind::kActors: LoadActorList(ctx); break;
    case ListKind::kDirectors: LoadDirectorList(ctx); break;
    case ListKind::kYears: LoadYearList(ctx); break;
    case ListKind::kSearch: LoadSearchList(ctx, state.searchText); break;
  }
}

uint16_t MoveColumn(ListContext& ctx, const BrowserState& state, uint16_t cell, int direction) {
  const PickList& list = ctx.list;
  const int rows = list.entriesPerPage / LayoutOf(state.kind).columns;
  const int count = EntriesOnPage(list, state.page);
  // Outside the page's entries no other cell of the row can be reached.
  if (rows == 0 || cell < 1 || cell > count) return cell;
  int f = cell;
  do {
    f += direction;
    if (f == 0) f = count;
    if (f > count) f = 1;
  } while (f % rows != cell % rows);
  return static_cast<uint16_t>(f);
}

void RunBrowser(ListContext& ctx) {
  BrowserState state;
  SavedListGuard guard(ctx, state);
  Keyboard& keys = ctx.shell.keys;

  state.savedHead = nullptr;
  SwitchList(ctx, state, ListKind::kTitles);
  state.page = 1;
  state.row = 1;
  state.quit = false;
  ShowPage(ctx, state);

  while (!state.quit) {
    state.key = keys.ReadKey();
    if (state.key == 0 && keys.KeyPressed()) {
      const uint8_t code = keys.ReadKey();
      if (code == scan::kClick) {
        ActOnClick(ctx, state, keys.Click());
      } else {
        ActOnScanCode(ctx, state, code);
      }
      continue;
    }
    ActOnKey(ctx, state, state.key);
  }
}

}  // namespace velmora
