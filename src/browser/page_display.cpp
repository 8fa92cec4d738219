// SPDX-License-Identifier: MIT
// One page of the pick list as a grid of fixed-width cells in the inner
// window, the highlight bar on one cell, and the list label on the bottom
// border of the frame.
#include <string>
#include <string_view>

#include "browser/browser.h"
#include "platform/pc/text_screen.h"
#include "shell/screen_frame.h"

namespace velmora {

namespace {

constexpr size_t kCutLength = 31;  // a text too wide for its cell keeps this much and "..."

// Every label covers the cells of the longest one, so that none leaves a
// tail of the label before it on the border.
constexpr size_t kLabelWidth = 11;

// The label of a list kind, filled out with the border's own double line;
// empty for a value that is no kind.
std::string LabelOf(ListKind kind) {
  std::string name;
  switch (kind) {
    case ListKind::kTitles: name = "[Title]"; break;
    case ListKind::kYears: name = "[Year]"; break;
    case ListKind::kActors: name = "[Actors]"; break;
    case ListKind::kDirectors: name = "[Directors]"; break;
    case ListKind::kSearch: name = "[Synopsis]"; break;
    default: return {};
  }
  name.resize(kLabelWidth, static_cast<char>(glyph::kHorizontal));
  return name;
}

void DrawCellIn(ListContext& ctx, ListKind kind, uint16_t page, uint16_t cell, bool highlight) {
  Shell& shell = ctx.shell;
  Console& con = shell.con;
  const ListLayout layout = LayoutOf(kind);
  const uint16_t rows = static_cast<uint16_t>(ctx.list.entriesPerPage / layout.columns);
  if (rows == 0 || cell == 0) return;
  const uint16_t i = static_cast<uint16_t>(cell - 1);
  const int x = (i / rows) * layout.step + 2;
  const int y = (i % rows) + 1;
  con.GotoXY(x, y);
  if (highlight) {
    con.TextBackground(shell.scheme.HighlightBack);
    con.TextColor(shell.scheme.HighlightText);
  } else {
    con.TextBackground(shell.scheme.NormalBack);
    con.TextColor(shell.scheme.NormalText);
  }
  if (const PickNode* node = NodeAt(ctx.list, page, cell); node != nullptr) {
    std::string_view text = node->text;
    std::string shown;
    if (text.size() <= layout.width) {
      shown = text;
    } else if (layout.columns == kTwoColumnLayout.columns) {
      shown = std::string(text.substr(0, kCutLength)) + "...";
    } else {
      // The year layout has no room for the "..." form; a text too wide for
      // it is cut to the cell so that it never covers its neighbour.
      shown = text.substr(0, layout.width);
    }
    con.Write(shown);
    if (shown.size() < layout.width) con.Write(std::string(layout.width - shown.size(), ' '));
  }
  if (highlight) {
    UseNormalColours(shell);
    // The cursor stays after the cell, where a break writes its ^C; whoever
    // follows the screen by its hidden cursor is shown the entry's start.
    con.MarkFocus(x, y);
  }
}

}  // namespace

uint16_t CellAt(const ListContext& ctx, ListKind kind, int column, int row) {
  const ListLayout layout = LayoutOf(kind);
  const int rows = ctx.list.entriesPerPage / layout.columns;
  // Inner window positions: the frame takes the first column and row.
  const int x = column - 1 - 2;  // from the first cell's first column, counted from 0
  const int y = row - 1 - 1;
  if (x < 0 || y < 0 || y >= rows) return 0;
  const int index = x / layout.step;
  if (index >= layout.columns || x % layout.step >= layout.width) return 0;
  return static_cast<uint16_t>(index * rows + y + 1);
}

void DrawCell(ListContext& ctx, ListKind kind, uint16_t page, uint16_t cell) {
  DrawCellIn(ctx, kind, page, cell, false);
}

void DrawHighlightedCell(ListContext& ctx, ListKind kind, uint16_t page, uint16_t cell) {
  DrawCellIn(ctx, kind, page, cell, true);
}

void RedrawPage(ListContext& ctx, ListKind kind, uint16_t page) {
  ctx.shell.con.ClrScr();
  for (uint16_t n = 1; n <= ctx.list.entriesPerPage; ++n) DrawCell(ctx, kind, page, n);
  DrawListLabel(ctx, kind);
}

// The label is written over whatever the border holds, across the cells of
// the longest label.
void DrawListLabel(ListContext& ctx, ListKind kind) {
  Shell& shell = ctx.shell;
  Console& con = shell.con;
  con.Window(1, 1, kScreenColumns, kScreenRows);
  con.TextColor(shell.FrameText());
  con.TextBackground(shell.scheme.NormalBack);
  if (const std::string label = LabelOf(kind); !label.empty()) {
    con.GotoXY(3, kScreenRows);
    con.Write(label);
  }
  con.TextColor(shell.scheme.NormalText);
  OpenInnerWindow(con);
  con.GotoXY(1, 1);
}

}  // namespace velmora
