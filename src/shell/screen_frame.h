// SPDX-License-Identifier: MIT
// The fixed furniture of the screen: the double-line frame with its title and
// help line, the inner window, the title screen and the logo, the boxed
// messages and the key wait.
#pragma once

#include <span>
#include <string_view>

#include "shell/shell.h"

namespace velmora {

inline constexpr std::string_view kProgramTitle = "Velmora v1.0";
inline constexpr std::string_view kHelpText =
    "[~Title, ~Actor, ~Director, ~Year, ~Synopsis, ~Quit, ~E~N~T~E~R to select]";
inline constexpr std::string_view kTitlePrompt = "HIT ANY KEY TO CONTINUE";

// Code page 437 frame characters.
namespace glyph {
inline constexpr uint8_t kHorizontal = 205;   // ═
inline constexpr uint8_t kVertical = 186;     // ║
inline constexpr uint8_t kTopLeft = 201;      // ╔
inline constexpr uint8_t kTopRight = 187;     // ╗
inline constexpr uint8_t kBottomLeft = 200;   // ╚
inline constexpr uint8_t kBottomRight = 188;  // ╝
}  // namespace glyph

// The console window inside the frame: screen columns 2 to 79, rows 2 to 24.
void OpenInnerWindow(Console& con);

void OpenScreen(Shell& shell);
void WriteHelpLine(Shell& shell, std::string_view text);
// The key that a word of the help line stands for, at a screen position
// (column and row from 1): the letter of Title, Actor, Director, Year,
// Synopsis or Quit, code::kEnter for ENTER; 0 anywhere else.
uint8_t HelpLineKeyAt(int column, int row);
void PutScreenChar(Shell& shell, int row, int col, uint8_t ch);
void WriteLogo(Shell& shell);
// How long a MessageBox stays: until a key is pressed (MessageBox waits for
// it and then restores the normal colours), or while work goes on behind it
// (MessageBox shows the screen at once and returns).
enum class BoxStays : uint8_t { kUntilKey, kWhileWorking };
void MessageBox(Shell& shell, int col, int row, std::string_view text, int background,
                BoxStays stays);
// The box of MessageBox with one line of text or more, all as wide as the
// first, drawn from its top-left corner (col, row) of the window in force;
// the box's colours are left in force and nothing is waited for.
void DrawTextBox(Shell& shell, int col, int row, std::span<const std::string_view> lines,
                 int background);
void WaitKeyAndFlush(Shell& shell);

}  // namespace velmora
