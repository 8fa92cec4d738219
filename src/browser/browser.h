// SPDX-License-Identifier: MIT
// The browser: page display, key loop with drill-down and return, and the
// description search dialogue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "picklist/list_kind.h"
#include "picklist/loaders.h"

namespace velmora {

struct BrowserState {
  uint8_t key = 0;
  bool quit = false;
  uint16_t page = 1;
  uint16_t row = 1;
  ListKind kind = ListKind::kTitles;
  // The list set aside by SaveContext (detached from the pick list, which
  // still owns its nodes) with the kind, cell and page size it was shown
  // with; savedHead is null when none is, or when it was an empty list.
  PickNode* savedHead = nullptr;
  ListKind savedKind = ListKind::kTitles;
  uint16_t savedPage = 1;
  uint16_t savedRow = 1;
  uint16_t savedPerPage = PageSizeOf(ListKind::kTitles);
  std::string searchText;  // at most 30 characters
  // The text of the last go-to that was asked for, for n and N; empty before
  // the first. It stays across list switches.
  std::string goToText;
};

// A "<RETURN TO ...>" entry of a drill-down or search list: the one entry
// whose value is -1 (titles, names and years are never -1).
inline bool IsReturnEntry(const PickNode& node) { return node.value == -1; }

// Page display.
void DrawCell(ListContext& ctx, ListKind kind, uint16_t page, uint16_t cell);
void DrawHighlightedCell(ListContext& ctx, ListKind kind, uint16_t page, uint16_t cell);
void RedrawPage(ListContext& ctx, ListKind kind, uint16_t page);
// The label of the kind on the bottom border; nothing for a value that is no
// kind.
void DrawListLabel(ListContext& ctx, ListKind kind);
// The cell (1 to entriesPerPage) whose text stands at a screen position
// (column and row from 1) in the layout of kind; 0 for none.
uint16_t CellAt(const ListContext& ctx, ListKind kind, int column, int row);

// Browser loop.
void RunBrowser(ListContext& ctx);
// Releases the list on screen and loads the list of `kind` (the search list
// with searchText); page and row are left as they are.
void SwitchList(ListContext& ctx, BrowserState& state, ListKind kind);
uint16_t MoveColumn(ListContext& ctx, const BrowserState& state, uint16_t cell, int direction);

// The list set aside around a drill-down or a search (browser_context.cpp).
// SaveContext detaches the list on screen with its kind, page, cell and page
// size; the pick list is empty afterwards.
void SaveContext(ListContext& ctx, BrowserState& state);
// Re-installs the list set aside, with its kind, page, cell and page size,
// and cuts its pages again. The list on screen must have been released (or
// detached) before.
void RestoreContext(ListContext& ctx, BrowserState& state);
// The return from a drill-down or a search list: the list on screen is
// released and the one set aside comes back, ready to be drawn.
void ReturnToSavedList(ListContext& ctx, BrowserState& state);
// When a list is set aside, releases it and the list on screen; otherwise
// does nothing.
void DropContext(ListContext& ctx, BrowserState& state);
// True while a list is set aside: a drill-down or a search list is on screen.
bool HasSavedList(const BrowserState& state);

// Search.
// The prompt box with its line editor: leaves the typed text in `text`
// (empty after Esc) and returns true when it ended with Enter. The cursor is
// hidden again and the box's colours are still current.
bool PromptInBox(ListContext& ctx, std::string_view prompt, std::string& text);
void PromptSearchText(ListContext& ctx, std::string_view prompt, std::string& text);
void StartSearch(ListContext& ctx, BrowserState& state);

// Go to an entry by its first letters.
// The next entry after cell `row` of page `page` (direction +1), or the one
// before it (-1), in list order and wrapping round, whose text begins with
// `text` in any case; the highlighted entry itself comes last. Return
// entries and entries on no page are passed over. False, with page and row
// unchanged, when there is none or `text` is empty.
bool FindEntryFrom(const PickList& list, std::string_view text, uint16_t& page, uint16_t& row,
                   int direction = +1);
// The reaction to '/': asks for the text and moves the highlight there.
void StartGoTo(ListContext& ctx, BrowserState& state);
// The reaction to n (+1) and N (-1): the go-to again with the last text, to
// the next or the previous entry; nothing before the first go-to.
void RepeatGoTo(ListContext& ctx, BrowserState& state, int direction);

// The key help over the page (F1 or '?'); any key or click closes it and the
// page comes back with its highlight.
void ShowHelp(ListContext& ctx, BrowserState& state);

}  // namespace velmora
