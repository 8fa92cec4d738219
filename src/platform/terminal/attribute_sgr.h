// SPDX-License-Identifier: MIT
// The PC text attribute as an ANSI select-graphic-rendition sequence.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

enum class ColourDepth : uint8_t {
  kNone,     // monochrome: bold and reverse video only
  kEight,    // 8 colours: bright foregrounds through bold
  kSixteen,  // 16 or more: bright foregrounds as colours 8 to 15
};

// Appends the sequence that sets the attribute (background * 16 +
// foreground, bit 7 blink) from scratch. Attribute 0x07 is the terminal's
// own colours, and background 0 the terminal's own background.
void AppendAttributeSgr(std::string& out, uint8_t attr, ColourDepth depth);

}  // namespace velmora
