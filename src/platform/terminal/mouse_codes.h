// SPDX-License-Identifier: MIT
// The mouse as the program sees it: the terminal asked to report presses,
// releases and the wheel in xterm's SGR form, and each report turned into
// the key codes that keyboard.h describes, at the cell of the screen that
// stands under the pointer.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/pc/keyboard.h"
#include "platform/terminal/key_decoder.h"

namespace velmora {

// Button presses and releases (1000), in the SGR form (1006), so that every
// position of a large window can be told; no motion is asked for.
inline constexpr char kMouseReportingOn[] = "\x1b[?1000h\x1b[?1006h";
inline constexpr char kMouseReportingOff[] = "\x1b[?1006l\x1b[?1000l";

// Appends the codes of one report, for a window of windowColumns by
// windowRows: a wheel step is Up or Down; a press of the first button on the
// screen is 0, scan::kClick, its cell appended to clicks. Nothing else gives
// codes, nor does anything while the window is too small for the screen.
void AppendMouseCodes(const MouseReport& report, int windowColumns, int windowRows,
                      std::deque<uint8_t>& codes, std::deque<ScreenPoint>& clicks);

}  // namespace velmora
