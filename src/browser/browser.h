// SPDX-License-Identifier: MIT
// The browser: page display, key loop with drill-down and return, and the
// description search dialogue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "picklist/loaders.h"

namespace velmora {

struct BrowserState {
  uint8_t key = 0;
  bool quit = false;
  uint16_t page = 1;
  uint16_t row = 1;
  char kind = 'T';
  PickNode* savedHead = nullptr;
  char savedKind = 'T';
  uint16_t savedPage = 1;
  uint16_t savedRow = 1;
  uint16_t savedPerPage = 46;
  std::string searchText;  // at most 30 characters
  // The text of the last go-to that was asked for, for n and N; empty before
  // the first. It stays across list switches.
  std::string goToText;
};

// A "<RETURN TO ...>" entry of a drill-down or search list: the one entry
// whose value is -1 (titles, names and years are never -1).
inline bool IsReturnEntry(const PickNode& node) { return node.value == -1; }

// Page display.
void DrawCell(ListContext& ctx, char kind, uint16_t page, uint16_t cell);
void DrawHighlightedCell(ListContext& ctx, char kind, uint16_t page, uint16_t cell);
void RedrawPage(ListContext& ctx, char kind, uint16_t page);
void DrawListLabel(ListContext& ctx, char kind);
// The cell (1 to entriesPerPage) whose text stands at a screen position
// (column and row from 1) in the layout of kind; 0 for none.
uint16_t CellAt(const ListContext& ctx, char kind, int column, int row);

// Browser loop.
void RunBrowser(ListContext& ctx);
void SwitchList(ListContext& ctx, BrowserState& state, char letter);
uint16_t MoveColumn(ListContext& ctx, const BrowserState& state, uint16_t cell, int direction);
void SaveContext(ListContext& ctx, BrowserState& state);
void RestoreContext(ListContext& ctx, BrowserState& state);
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
