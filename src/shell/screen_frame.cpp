// SPDX-License-Identifier: MIT
// The frame, the title screen, message boxes and the key wait.
#include "shell/screen_frame.h"

#include <string>

#include "shell/logo.h"

namespace velmora {

namespace {

constexpr int kHelpLineColumn = 16;  // where the help line starts on the bottom row

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void OpenInnerWindow(Console& con) { con.Window(2, 2, kScreenColumns - 1, kScreenRows - 1); }

void OpenScreen(Shell& shell) {
  Console& con = shell.con;
  shell.savedTextAttr = con.TextAttr();
  // Only the low byte of the mode decides; 1 and 3 are the colour text modes.
  int mode = con.Mode() & 0xFF;
  shell.displayKind = (mode == 1 || mode == 3) ? DisplayKind::kColour : DisplayKind::kMono;

  con.TextColor(shell.FrameText());
  con.TextBackground(shell.scheme.NormalBack);
  con.ClrScr();
  for (int x = 2; x <= kScreenColumns - 1; ++x) {
    con.GotoXY(x, 1);
    con.Write(glyph::kHorizontal);
    con.GotoXY(x, kScreenRows);
    con.Write(glyph::kHorizontal);
  }
  for (int y = 2; y <= kScreenRows - 1; ++y) {
    con.GotoXY(1, y);
    con.Write(glyph::kVertical);
    con.GotoXY(kScreenColumns, y);
    con.Write(glyph::kVertical);
  }
  con.GotoXY(kHelpLineColumn, kScreenRows);
  WriteHelpLine(shell, kHelpText);
  con.GotoXY(1, 1);
  con.Write(glyph::kTopLeft);
  con.GotoXY(kScreenColumns, 1);
  con.Write(glyph::kTopRight);
  con.GotoXY(1, kScreenRows);
  con.Write(glyph::kBottomLeft);
  // Written through the console, the last cell would scroll the screen.
  PutScreenChar(shell, kScreenRows - 1, kScreenColumns - 1, glyph::kBottomRight);
  con.GotoXY(4, 1);
  con.Write('[');
  con.Write(kProgramTitle);
  con.Write(']');

  OpenInnerWindow(con);
  WriteLogo(shell);
  con.GotoXY(26, 19);
  con.Write(kTitlePrompt);
  con.WriteLn();
  WaitKeyAndFlush(shell);
}

void WriteHelpLine(Shell& shell, std::string_view text) {
  for (char c : text) {
    if (c == '~') {
      shell.con.TextColor(shell.HotLetter());
    } else {
      shell.con.Write(static_cast<uint8_t>(c));
      shell.con.TextColor(shell.FrameText());
    }
  }
}

// A word is a run of letters as shown; it stands for a key when it holds a
// marked letter: the first of them, or Enter for a word marked throughout.
uint8_t HelpLineKeyAt(int column, int row) {
  if (row != kScreenRows) return 0;
  int at = kHelpLineColumn;  // screen column of the next shown character
  std::string word;          // the letters shown so far of the current word
  std::string marked;        // which of them follow a '~'
  int wordStart = 0;
  bool mark = false;
  for (size_t i = 0; i <= kHelpText.size(); ++i) {
    const char c = i < kHelpText.size() ? kHelpText[i] : ' ';
    if (c == '~') {
      mark = true;
      continue;
    }
    if (IsLetter(c)) {
      if (word.empty()) wordStart = at;
      word += c;
      if (mark) marked += c;
    } else if (!word.empty()) {
      if (column >= wordStart && column < at && !marked.empty()) {
        if (marked.size() == word.size() && word.size() > 1) return code::kEnter;
        return static_cast<uint8_t>(marked[0]);
      }
      word.clear();
      marked.clear();
    }
    mark = false;
    ++at;
  }
  return 0;
}

void PutScreenChar(Shell& shell, int row, int col, uint8_t ch) {
  shell.con.PutScreenChar(row, col, ch);
}

void WriteLogo(Shell& shell) {
  shell.con.TextColor(shell.scheme.LogoColour);
  shell.con.WriteLn();
  for (const std::string& row : LogoRows()) shell.con.WriteLn(row);
  shell.con.WriteLn();
  shell.con.TextColor(shell.scheme.NormalText);
}

void DrawTextBox(Shell& shell, int col, int row, std::span<const std::string_view> lines,
                 int background) {
  Console& con = shell.con;
  if (shell.IsColour()) {
    con.TextColor(15);
    con.TextBackground(background);
  } else {
    con.TextColor(0);
    con.TextBackground(15);
  }
  const size_t width = lines.empty() ? 0 : lines.front().size();
  const std::string line(width, static_cast<char>(glyph::kHorizontal));
  con.GotoXY(col, row);
  con.Write(glyph::kTopLeft);
  con.Write(line);
  con.Write(glyph::kTopRight);
  for (std::string_view text : lines) {
    con.GotoXY(col, ++row);
    con.Write(glyph::kVertical);
    con.Write(text);
    con.Write(glyph::kVertical);
  }
  con.GotoXY(col, row + 1);
  con.Write(glyph::kBottomLeft);
  con.Write(line);
  con.Write(glyph::kBottomRight);
}

void MessageBox(Shell& shell, int col, int row, std::string_view text, int background,
                BoxStays stays) {
  const std::string_view lines[] = {text};
  DrawTextBox(shell, col, row, lines, background);
  if (stays == BoxStays::kUntilKey) {
    WaitKeyAndFlush(shell);
    UseNormalColours(shell);
  } else {
    shell.con.Present();  // the box announces work that goes on without a key read
  }
}

void WaitKeyAndFlush(Shell& shell) {
  shell.keys.WaitKey();
  while (shell.keys.KeyPressed()) shell.keys.ReadKey();
}

}  // namespace velmora
