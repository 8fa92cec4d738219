// SPDX-License-Identifier: MIT
// The console shell's program-wide records: the colour scheme with its fixed
// roles, the display kind and the saved text attribute, next to the machine
// they draw on.
#pragma once

#include <cstdint>

#include "platform/pc/machine.h"

namespace velmora {

// Stored entries; only the monochrome rule changes any of them, once.
struct ColourScheme {
  uint16_t NormalText = 15;
  uint16_t NormalBack = 1;
  uint16_t LogoColour = 12;
  uint16_t HighlightText = 15;
  uint16_t HighlightBack = 12;
};

// Whether the screen shows colours: only the colour text modes 1 and 3 do.
enum class DisplayKind { kColour, kMono };

struct Shell {
  explicit Shell(Machine& m) : machine(m), con(m.console), keys(m.keyboard), process(m.process) {}

  Machine& machine;
  Console& con;
  Keyboard& keys;
  Process& process;

  ColourScheme scheme;
  DisplayKind displayKind = DisplayKind::kColour;  // decided by OpenScreen
  uint8_t savedTextAttr = 0x07;

  bool IsColour() const { return displayKind == DisplayKind::kColour; }

  // The fixed roles, by display kind.
  int FrameText() const { return IsColour() ? 10 : 15; }
  int HotLetter() const { return 4; }
  int MessageText() const { return IsColour() ? 15 : 0; }
  int MessageBack() const { return IsColour() ? 4 : 15; }
  int MemoryBack() const { return IsColour() ? 2 : 15; }
};

// NormalText on NormalBack.
void UseNormalColours(Shell& shell);

// Start-up step 4: in the text modes 0, 2 and 7 the highlight becomes black on
// light grey.
void ApplyMonochromeRule(Shell& shell);

// Shows or hides the text cursor through the cursor-type value; the shown
// shape follows the text mode in force at each call.
void SetCursorVisible(Shell& shell, bool visible);

// The exit code of every end for want of memory.
inline constexpr int kOutOfMemoryExitCode = 100;

// The end when the pick list cannot get memory for an entry: the boxed
// message, a key, the screen cleared in the saved attribute, exit code 100.
[[noreturn]] void OutOfMemoryEnd(Shell& shell);

// The shutdown sequence after the browser returns: cursor shown, screen
// cleared in the saved attribute, the logo, exit code 0.
[[noreturn]] void ShutDown(Shell& shell);

}  // namespace velmora
