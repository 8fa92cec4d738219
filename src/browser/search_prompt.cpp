// SPDX-License-Identifier: MIT
// The prompt box in the middle of the inner window with its one-line editor,
// asking for the search text or the text to go to.
#include <string>
#include <string_view>

#include "browser/browser.h"
#include "platform/pc/keyboard.h"
#include "shell/screen_frame.h"

namespace velmora {

namespace {

constexpr size_t kFieldWidth = 30;  // the prompt field and the longest text
constexpr int kBoxColumn = 25;
constexpr int kBoxRow = 12;
constexpr int kInputRow = 14;
constexpr int kInputCentre = 41;

using code::kBackspace;
using code::kEnter;
using code::kEscape;
constexpr uint8_t kExtended = 0;

// The prompt centred in the field: a blank on each side until it is at least
// as wide, then cut to the width.
std::string CentredPrompt(std::string_view prompt) {
  std::string field(prompt);
  while (field.size() < kFieldWidth) field = " " + field + " ";
  field.resize(kFieldWidth);
  return field;
}

void DrawBox(Console& con, const std::string& field) {
  const std::string line(kFieldWidth + 2, static_cast<char>(glyph::kHorizontal));
  const std::string blanks(kFieldWidth + 2, ' ');
  const auto v = static_cast<char>(glyph::kVertical);
  const std::string rows[] = {
      static_cast<char>(glyph::kTopLeft) + line + static_cast<char>(glyph::kTopRight),
      std::string(1, v) + " " + field + " " + v,
      v + blanks + v,
      v + blanks + v,
      static_cast<char>(glyph::kBottomLeft) + line + static_cast<char>(glyph::kBottomRight),
  };
  int row = kBoxRow;
  for (const std::string& text : rows) {
    con.GotoXY(kBoxColumn, row++);
    con.Write(text);
  }
}

}  // namespace

bool PromptInBox(ListContext& ctx, std::string_view prompt, std::string& text) {
  Shell& shell = ctx.shell;
  Console& con = shell.con;
  con.TextColor(shell.MessageText());
  con.TextBackground(shell.MessageBack());
  DrawBox(con, CentredPrompt(prompt));

  SetCursorVisible(shell, true);
  text.clear();
  uint8_t k = 0;
  do {
    // Centred on column 41; a longer text covers the shorter one before it.
    con.GotoXY(kInputCentre - static_cast<int>(text.size() / 2), kInputRow);
    con.Write(text);
    k = shell.keys.ReadKey();
    if (k == kExtended) {
      // An extended key is ignored whole: its scan code is no character.
      shell.keys.ReadKey();
    } else if (k == kBackspace) {
      if (!text.empty()) text.pop_back();
      con.GotoXY(kBoxColumn + 1, kInputRow);
      con.Write(std::string(kFieldWidth + 1, ' '));
    } else if (k >= 32) {
      // Every code from the blank up is a character of code page 437, the
      // keyboard's accented letters, Greek and symbols among them.
      if (text.size() < kFieldWidth) text += static_cast<char>(k);
    }
  } while (k != kEnter && k != kEscape);
  SetCursorVisible(shell, false);

  if (k == kEscape) text.clear();
  return k == kEnter;
}

void PromptSearchText(ListContext& ctx, std::string_view prompt, std::string& text) {
  if (PromptInBox(ctx, prompt, text)) {
    ctx.shell.con.GotoXY(35, 15);
    ctx.shell.con.Write("Searching...");
    ctx.shell.con.Present();  // stays up while the search runs without a key read
  }
  UseNormalColours(ctx.shell);
}

}  // namespace velmora
