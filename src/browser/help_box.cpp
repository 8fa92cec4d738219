// SPDX-License-Identifier: MIT
// The key help: a box over the page listing every key of the lists, the
// prompts, the detail screen and the mouse; any key or click closes it and
// the page comes back with its highlight.
#include <array>
#include <string>
#include <string_view>

#include "browser/browser.h"
#include "shell/screen_frame.h"

namespace velmora {

namespace {

constexpr std::array<std::string_view, 18> kHelpLines = {
    " In a list",
    "   Up Down Left Right   move the highlight   PgUp PgDn  page back / on",
    "   Home End             first / last entry   Enter      open the entry",
    "   T A D Y              the title, actor, director or year list",
    "   S                    search the descriptions",
    "   /                    go to the next entry that begins with a text",
    "   n N                  next / previous entry that begins with that text",
    "   Esc Backspace        back from a person's or a year's titles, or from",
    "                        the titles that a search found",
    "   F1 ?                 this help            Q          quit",
    " At a prompt     Backspace deletes, Enter takes the text, Esc cancels",
    " Detail screen   any key goes back to the list",
    " Mouse           the wheel moves the highlight; a click on an entry",
    "                 highlights it, a second click opens it; a word of the",
    "                 bottom line is its key",
    " Anywhere        Ctrl-L redraws, Ctrl-Z suspends, Ctrl-C stops at once",
    "",
    "                     Any key or click closes this box",
};

// Every line is padded to this width, so that the box is 76 columns wide and
// 20 rows high, centred in the 78 x 23 inner window.
constexpr size_t kHelpWidth = 74;
constexpr int kHelpColumn = (78 - static_cast<int>(kHelpWidth + 2)) / 2 + 1;
constexpr int kHelpRow = (23 - static_cast<int>(kHelpLines.size() + 2)) / 2 + 1;

}  // namespace

void ShowHelp(ListContext& ctx, BrowserState& state) {
  std::array<std::string, kHelpLines.size()> padded;
  std::array<std::string_view, kHelpLines.size()> lines;
  for (size_t i = 0; i < kHelpLines.size(); ++i) {
    padded[i] = std::string(kHelpLines[i]);
    padded[i].resize(kHelpWidth, ' ');
    lines[i] = padded[i];
  }
  DrawTextBox(ctx.shell, kHelpColumn, kHelpRow, lines, ctx.shell.MessageBack());
  WaitKeyAndFlush(ctx.shell);
  UseNormalColours(ctx.shell);
  RedrawPage(ctx, state.kind, state.page);
  DrawHighlightedCell(ctx, state.kind, state.page, state.row);
}

}  // namespace velmora
